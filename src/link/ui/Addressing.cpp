// Controller address, the address label, and the monitoring LED.
#include "app/ui/TFormQ.h"
#include "app/ui/WindowState.h"
#include "app/ui/WindowHelpers.h"
#include "link/ControllerAddress.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

namespace tervane::app {

// Stores the composed address in the shared window state, which sendToController rebuilds this way
// before every send.
void TFormQ::buildAddress() {
    state().controllerAddress =
        link::composeControllerAddress(CheckBox1->isChecked(), Edit5->text().toStdString(), UpDown1->value());
}

// The address is rebuilt first so that the label shows the address just composed.
void TFormQ::UpDown_IP_Address_Lepteto() {
    buildAddress();
    Label37->setText(qs(link::addressLabelText(CheckBox1->isChecked(), state().controllerAddress)));
}

// Refreshes the address and its label before toggling Edit5; the find window's useRow calls this
// after it sets the three inputs.
void TFormQ::Use_QV_Net_jelolo() {
    UpDown_IP_Address_Lepteto();
    Edit5->setVisible(!CheckBox1->isChecked());
}

// Button10 stays disabled from here until T3_zoldLEDkialszik re-enables it.
void TFormQ::ledOn() {
    setColor(Panel24, 0x20E040);
    Timer3->start();
    Button10->setEnabled(false);
}

// Button10 comes back only while RadioButton2 is checked; otherwise it stays disabled after the
// LED goes off.
void TFormQ::T3_zoldLEDkialszik() {
    Timer3->stop();
    setColor(Panel24, 0xD0E0E0);
    if (RadioButton2->isChecked()) Button10->setEnabled(true);
}

} // namespace tervane::app
