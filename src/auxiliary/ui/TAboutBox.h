#pragma once
// The about box: product, version and controller version lines and the factory-mode switch.

#include <QDialog>

class QLabel;
class QPushButton;

namespace tervane::app {
class TFormQ;
}

namespace tervane::auxiliary {

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    // The main window is enabled again whenever the box goes, and owns the factory mode.
    explicit TAboutBox(app::TFormQ& formQ);

    QLabel* ProductName = nullptr; // "Product Name :      Kestrune"
    QLabel* Version = nullptr;     // "Version Number :    V 1.03"; a click toggles factory mode
    QLabel* Label4 = nullptr;      // "QAM Modulator:"
    QLabel* Label5 = nullptr;      // "QV-Net Controller: " and the controller version
    QLabel* Label6 = nullptr;      // "Type:                      QS-310"
    QPushButton* OKButton = nullptr;

    void OKButtonClick();
    void VersionClick();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void About_OnClose();

    app::TFormQ& m_formQ;
};

} // namespace tervane::auxiliary
