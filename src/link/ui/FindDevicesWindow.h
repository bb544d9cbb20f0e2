#pragma once
// "Find Devices..." of the Device menu: Query to every address of a range from one local
// port, a bounded number at a time, and the list of the controllers that answered, sorted by
// address. The sweep's rules are the core's (link::DiscoverySweep, as tervanectl discover
// uses them); this window owns only the socket, the clock and the table. Double-clicking a
// row points the main window's address controls at that controller.

#include "link/DiscoverySweep.h"

#include <QDialog>
#include <QElapsedTimer>

#include <cstdint>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTimer;
class QUdpSocket;

namespace tervane::app {
class TFormQ;
}

namespace tervane::link::ui {

class FindDevicesWindow : public QDialog {
    Q_OBJECT
public:
    explicit FindDevicesWindow(app::TFormQ& form, QWidget* parent = nullptr);

    // The prefix of the main window's address controls: the fixed controller prefix while
    // "QV-Net" is checked, otherwise the typed one.
    void takeWindowPrefix();
    // Starts a sweep of the inputs to the controller port. A bad prefix or range, or a socket
    // that cannot be opened, is told in FindMessage and nothing is sent (false).
    bool startSweep();
    // Ends a running sweep; what answered so far stays listed.
    void stopSweep();
    bool sweeping() const { return m_sweep.has_value(); }
    // Sets CheckBox1, Edit5 and UpDown1 to the address of this table row (false: no such row).
    bool useRow(int row);

    const std::vector<DiscoveredDevice>& devices() const { return m_devices; }

    QLineEdit* FindPrefix = nullptr;
    QSpinBox* FindFrom = nullptr;
    QSpinBox* FindTo = nullptr;
    QPushButton* FindStart = nullptr;
    QPushButton* FindStop = nullptr;
    QTableWidget* FindTable = nullptr;
    QLabel* FindMessage = nullptr;

signals:
    void sweepFinished();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void pump();
    void readAnswers();
    bool takeAnswers(); // true when an answer counted
    void finish(const QString& how);
    void fillTable();
    void fitToTable();

    app::TFormQ& m_form;
    QUdpSocket* m_socket = nullptr;
    QTimer* m_tick = nullptr;
    QElapsedTimer m_clock;
    std::optional<DiscoverySweep> m_sweep;
    std::uint16_t m_port = 0;
    std::vector<DiscoveredDevice> m_devices;
};

// Opens the window (one per main window) with the main window's prefix and returns it.
FindDevicesWindow* openFindDevices(app::TFormQ& form);
// Puts "Find Devices..." at the top of the Device menu.
void addFindDevicesItem(app::TFormQ& form);

} // namespace tervane::link::ui
