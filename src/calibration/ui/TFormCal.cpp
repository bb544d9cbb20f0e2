#include "calibration/ui/TFormCal.h"

#include "app/ui/Forms.h"
#include "app/ui/TFormQ.h"
#include "app/ui/WindowHelpers.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

namespace tervane::calibration {

TFormCal::TFormCal(QWidget* parent) : QDialog(parent) {
    setObjectName("FormCal");
    setWindowTitle("   Calibration Platform");
    setFixedSize(420, 360);

    ScrollBar1 = new QScrollBar(Qt::Horizontal, this);
    ScrollBar1->setObjectName("ScrollBar1");
    ScrollBar1->setRange(-100, 100);
    ScrollBar1->setValue(0);
    ScrollBar1->setGeometry(16, 40, 380, 18);
    Label5 = new QLabel("Correction: 0 ppm", this);
    Label5->setObjectName("Label5");
    Label5->setGeometry(16, 62, 380, 16);
    Label10 = new QLabel("Reference Oscillator Frequency: 120000000 Hz", this);
    Label10->setObjectName("Label10");
    Label10->setGeometry(16, 16, 380, 16);

    Panel4 = new QFrame(this);
    Panel4->setObjectName("Panel4");
    Panel4->setGeometry(8, 90, 404, 80);
    ScrollBar3 = new QScrollBar(Qt::Horizontal, Panel4);
    ScrollBar3->setObjectName("ScrollBar3");
    ScrollBar3->setRange(3427, 4189);
    ScrollBar3->setValue(3427);
    ScrollBar3->setGeometry(8, 28, 380, 18);
    Label16 = new QLabel("Voltage Reference = 3.800  V", Panel4);
    Label16->setObjectName("Label16");
    Label16->setGeometry(8, 6, 380, 16);
    Label13 = new QLabel("Correction:", Panel4);
    Label13->setObjectName("Label13");
    Label13->setGeometry(8, 52, 380, 16);

    Panel2 = new QFrame(this);
    Panel2->setObjectName("Panel2");
    Panel2->setGeometry(8, 176, 200, 40);
    Button2 = new QPushButton("RF Level Calibration", Panel2);
    Button2->setObjectName("Button2");
    Button2->setGeometry(8, 8, 180, 24);
    app::setTag(Button2, 13536);

    RadioGroup1 = new QGroupBox("Option", this);
    RadioGroup1->setObjectName("RadioGroup1");
    RadioGroup1->setGeometry(216, 176, 196, 130);
    const char* options[] = {"Standard", "50 ohm", "OP1", "OP2", "OP3"};
    for (int i = 0; i < 5; ++i) {
        optionButtons[i] = new QRadioButton(options[i], RadioGroup1);
        optionButtons[i]->setObjectName(QStringLiteral("RadioGroup1Item%1").arg(i));
        optionButtons[i]->setGeometry(10, 18 + i * 21, 170, 20);
    }
    optionButtons[0]->setChecked(true);

    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName("ComboBox1");
    ComboBox1->setGeometry(16, 230, 180, 22);
    for (const char* model : {"QV-310", "QV-311", "QV-312", "QV-313", "QV-314", "QV-315", "QV-316", "QV-317",
                              "QV-318", "QV-319", "QV-321", "QV-322", "QV-324", "QV-325"})
        ComboBox1->addItem(QString::fromLatin1(model));
    ComboBox1->setCurrentIndex(-1);

    CloseButton = new QPushButton("Close", this);
    CloseButton->setObjectName("CloseButton");
    CloseButton->setGeometry(16, 320, 100, 26);
    setPending(0);

    // Creating the platform sets up the main window's initial Reading Mode.
    if (app::TFormQ* formQ = app::forms().FormQ) formQ->modeSwitch();
}

int TFormCal::pending() const { return static_cast<int>(app::tagOf(this)); }

void TFormCal::setPending(int value) { app::setTag(this, value); }

int TFormCal::optionIndex() const {
    for (int i = 0; i < 5; ++i)
        if (optionButtons[i]->isChecked()) return i;
    return -1;
}

void TFormCal::setOptionIndex(int index) {
    if (index >= 0 && index < 5) optionButtons[index]->setChecked(true);
}

} // namespace tervane::calibration
