/*
 * Builds the about dialog in code with fixed label positions. Every way out re-enables the main
 * window: OK, the close event and the dialog's finished signal all run the same enable step. A
 * mouse release on the version label, caught by an event filter, flips the factory mode held in
 * the main window's state, and shows or hides its Button6 to match.
 */
#include "auxiliary/ui/TAboutBox.h"

#include "app/ui/TFormQ.h"
#include "app/ui/WindowState.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

namespace tervane::auxiliary {
namespace {

QLabel* line(QWidget* parent, const char* name, const QString& text, int top) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(100, top, 280, 18);
    return l;
}

} // namespace

TAboutBox::TAboutBox(app::TFormQ& formQ) : m_formQ(formQ) {
    setObjectName("AboutBox");
    setWindowTitle("About");
    setFixedSize(400, 220);
    ProductName = line(this, "ProductName", "Product Name :      Kestrune", 20);
    Version = line(this, "Version", "Version Number :    V 1.03", 44);
    Label4 = line(this, "Label4", "QAM Modulator:", 68);
    Label5 = line(this, "Label5", "QV-Net Controller: ", 92);
    Label6 = line(this, "Label6", "Type:                      QS-310", 116);
    OKButton = new QPushButton("OK", this);
    OKButton->setObjectName("OKButton");
    OKButton->setGeometry(160, 170, 80, 26);
    connect(OKButton, &QPushButton::clicked, this, &TAboutBox::OKButtonClick);
    // Escape rejects the box without a close event; every way out must enable the main window.
    connect(this, &QDialog::finished, this, &TAboutBox::About_OnClose);
    Version->installEventFilter(this);
}

void TAboutBox::OKButtonClick() {
    // accept also emits finished, so the enable step runs a second time, with no further effect.
    m_formQ.setEnabled(true);
    accept();
}

void TAboutBox::About_OnClose() { m_formQ.setEnabled(true); }

void TAboutBox::closeEvent(QCloseEvent* event) {
    About_OnClose();
    event->accept();
}

void TAboutBox::VersionClick() {
    bool& factoryMode = m_formQ.state().factoryMode;
    factoryMode = !factoryMode;
    // The hidden channel-table writer is a factory service: it shows only in factory mode.
    m_formQ.Button6->setVisible(factoryMode);
    Version->setText(factoryMode ? "Version Number :    V 1.03 - Factory Settings" : "Version Number :    V 1.03");
}

bool TAboutBox::eventFilter(QObject* watched, QEvent* event) {
    // Returning true consumes the release, so the label gets no click of its own. Every other
    // event and object goes to QDialog's default filtering.
    if (watched == Version && event->type() == QEvent::MouseButtonRelease) {
        VersionClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace tervane::auxiliary
