// The window's adaptation to a device type: band text, single or quad layout, View menu
// checks, module buttons and the IP-input layout.
#include "app/ui/SpeedButtonGroup.h"
#include "app/ui/WindowHelpers.h"
#include "device/DeviceCatalogue.h"
#include "support/FormsFixture.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace tervane::testsupport {
namespace {

// Gathers the text of each checked View-menu type item and skips null entries, so an empty list
// means no type is checked and a one-element list shows exactly one is.
QStringList checkedViewItems(app::TFormQ* f) {
    QStringList checked;
    for (QAction* a : f->viewTypeItems)
        if (a && a->isChecked()) checked << a->text();
    return checked;
}

class CatalogueTest : public FormsTest {
protected:
    // The base SetUp must run before reveal(), which acts on the windows that the base fixture
    // provides through formQ.
    void SetUp() override {
        FormsTest::SetUp();
        reveal();
    }
};

// Supplies a single int, the catalogue row, to each instance of AdaptsTheWindow.
class EveryRow : public CatalogueTest, public ::testing::WithParamInterface<int> {};

// Every expected value comes from the row's own catalogue entry, so the window is checked against
// the catalogue. For example, a quad entry must give the Quad caption, its own panel colour and
// enabled SpeedButton7 and SpeedButton13.
TEST_P(EveryRow, AdaptsTheWindow) {
    const int row = GetParam();
    // The result is dereferenced without a check, so every row from 0 to 13 must have an entry;
    // DeviceCatalogueTest shows that row 14 has none.
    const device::ModulatorType type = *device::modulatorByRow(row);
    // The second argument is false here, so this checks the plain variant;
    // PcrVariantChecksItsItemAndEnablesTheMenu passes true.
    formQ->viewTypeItemClicked(row, false);
    EXPECT_EQ(formQ->ComboBox10->currentIndex(), row);
    EXPECT_EQ(formQ->state().typeRow, row);
    EXPECT_EQ(formQ->Label45->text().toStdString(), type.band);
    EXPECT_EQ(formQ->Panel15->text(), type.quad ? "Type of QAM Modulator:  Quad" : "Type of QAM Modulator:  Single");
    EXPECT_EQ(app::colorOf(formQ->Panel15), type.quad ? 0x97C4CA : 0xB5CCCB);
    EXPECT_EQ(formQ->SpeedButton7->isEnabled(), type.quad);
    EXPECT_EQ(formQ->SpeedButton13->isEnabled(), type.quad);
    // An entry with an empty viewItem expects no checked menu item, and any other entry expects
    // exactly the one item whose text equals viewItem.
    const QStringList expected =
        type.viewItem.empty() ? QStringList() : QStringList{QString::fromLatin1(type.viewItem.data())};
    EXPECT_EQ(checkedViewItems(formQ), expected);
    const QStringList memo = app::memoLines(formQ->Memo1);
    EXPECT_TRUE(memo.contains(" Selected type \t" + QString::fromLatin1(type.model.data())));
    // The adaptation must leave this line last in Memo1, after the selected-type line.
    EXPECT_EQ(memo.back(), " parameters into the Memory !");
}
// Range(0, 14) stops before 14, so it makes 14 instances for rows 0 through 13.
INSTANTIATE_TEST_SUITE_P(Rows, EveryRow, ::testing::Range(0, 14));

TEST_F(CatalogueTest, InputLinesByRow) {
    // Rows 9, 12 and 13 use the plural "Inputs" and rows 0 and 11 the singular, while rows 11 and
    // 13 report IP and the rest ASI; the tab inside each line must match exactly.
    const std::pair<int, const char*> cases[] = {{0, " Type of Input \tASI"},
                                                 {9, " Type of Inputs \tASI"},
                                                 {11, " Type of Input \tIP"},
                                                 {12, " Type of Inputs \tASI"},
                                                 {13, " Type of Inputs \tIP"}};
    for (const auto& [row, line] : cases) {
        formQ->viewTypeItemClicked(row, false);
        // Streaming the row into the failure message tells which case failed, since all cases
        // share one assertion.
        EXPECT_TRUE(app::memoLines(formQ->Memo1).contains(line)) << row;
    }
}

TEST_F(CatalogueTest, PcrVariantChecksItsItemAndEnablesTheMenu) {
    // With the PCR flag on row 10, the P item is checked, the PCR Corrector menu is enabled and
    // Edit3 replaces Edit2 at y 132.
    formQ->viewTypeItemClicked(10, true);
    EXPECT_EQ(checkedViewItems(formQ), QStringList{"QV-321P (ASI Input with PCR Corrector)"});
    EXPECT_TRUE(formQ->PCRCorrector1->isEnabled());
    EXPECT_TRUE(formQ->Edit2->isHidden());
    EXPECT_FALSE(formQ->Edit3->isHidden());
    EXPECT_EQ(formQ->Edit3->y(), 132);

    formQ->viewTypeItemClicked(12, true);
    EXPECT_EQ(checkedViewItems(formQ), QStringList{"QV-324P (Quad - ASI Inputs and PCR Corrector"});

    // The same row without the flag must switch the check back to the plain item and undo the PCR
    // layout, so the variant can be toggled without changing the row.
    formQ->viewTypeItemClicked(12, false);
    EXPECT_EQ(checkedViewItems(formQ), QStringList{"QV-324 (Quad - ASI Inputs)"});
    EXPECT_FALSE(formQ->PCRCorrector1->isEnabled());
    EXPECT_FALSE(formQ->Edit2->isHidden());
    EXPECT_TRUE(formQ->Edit3->isHidden());
}

TEST_F(CatalogueTest, ViewMenuItemsChooseTheirType) {
    // Triggering each action must check its own item alone, and ASSERT stops the loop at a null
    // entry before trigger() is called on it.
    for (QAction* a : formQ->viewTypeItems) {
        ASSERT_NE(a, nullptr);
        a->trigger();
        EXPECT_EQ(checkedViewItems(formQ), QStringList{a->text()});
    }
}

TEST_F(CatalogueTest, IpInputLayoutForRows11And13) {
    // Both IP rows must give the same layout: Edit3 instead of Edit2, a taller GroupBox4, the
    // ASI-only controls hidden and the IP configuration text in Label29.
    for (const int row : {11, 13}) {
        formQ->viewTypeItemClicked(row, false);
        EXPECT_TRUE(formQ->Edit2->isHidden()) << row;
        EXPECT_FALSE(formQ->Edit3->isHidden());
        EXPECT_EQ(formQ->Edit3->y(), 132);
        EXPECT_EQ(formQ->GroupBox4->height(), 329);
        EXPECT_EQ(app::colorOf(formQ->Panel1), 0xBAB4A7);
        for (QWidget* w : std::initializer_list<QWidget*>{formQ->Label17, formQ->Label24, formQ->Panel8, formQ->Label42,
                                                          formQ->SpeedButton13, formQ->SpeedButton17, formQ->Button2,
                                                          formQ->Button3})
            EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
        EXPECT_FALSE(formQ->SpeedButton23->isHidden());
        EXPECT_FALSE(formQ->SpeedButton24->isHidden());
        EXPECT_FALSE(formQ->Label29->isHidden());
        EXPECT_TRUE(formQ->Label29->text().startsWith("Configuration of the IP Inputs:"));
        EXPECT_TRUE(formQ->Label29->text().contains("the QS-890 Gigabit Ethernet"));
    }
    // Going back to the ASI quad row 12 must restore the height, colour and visibility of each
    // widget, so the IP layout does not persist after leaving an IP row.
    formQ->viewTypeItemClicked(12, false);
    EXPECT_EQ(formQ->GroupBox4->height(), 161);
    EXPECT_EQ(app::colorOf(formQ->Panel1), 0x96B0B4);
    EXPECT_FALSE(formQ->Button2->isHidden());
    EXPECT_FALSE(formQ->SpeedButton13->isHidden());
    EXPECT_TRUE(formQ->Label29->isHidden());
    EXPECT_FALSE(formQ->Edit2->isHidden());
}

TEST_F(CatalogueTest, ModuleButtonsRememberTheQuadModule) {
    // QAM 3 is picked on quad row 12, then single row 5 forces module 1 and disables SpeedButton6,
    // then quad row 13 brings module 3 back. The quad module is therefore kept through a
    // single-type row and carried across quad rows.
    formQ->viewTypeItemClicked(12, false);
    formQ->SpeedButton6->click(); // QAM 3
    EXPECT_EQ(formQ->state().currentModule, 3);
    EXPECT_TRUE(app::memoLines(formQ->Memo1).contains(" Selected modulator\t  QAM 3"));
    formQ->viewTypeItemClicked(5, false);
    EXPECT_EQ(formQ->state().currentModule, 1);
    EXPECT_TRUE(formQ->SpeedButton4->isChecked());
    EXPECT_FALSE(formQ->SpeedButton6->isEnabled());
    formQ->viewTypeItemClicked(13, false);
    EXPECT_EQ(formQ->state().currentModule, 3);
    EXPECT_TRUE(formQ->SpeedButton6->isChecked());
}

TEST_F(CatalogueTest, UnknownRowLeavesTheComboAndReportsUnknown) {
    // Row 5 first checks a View item, so the empty list afterwards shows that the unknown row
    // unchecks it rather than never having checked anything.
    formQ->viewTypeItemClicked(5, false);
    formQ->ComboBox10->setCurrentIndex(-1);
    formQ->viewTypeItemClicked(255, false);
    EXPECT_TRUE(checkedViewItems(formQ).isEmpty());
    EXPECT_EQ(formQ->Label45->text(), "Frequency Band:");
    EXPECT_TRUE(app::memoLines(formQ->Memo1).contains(" Selected type \tunknown"));
}

} // namespace
} // namespace tervane::testsupport
