/*
 * A dialog that sweeps a range of addresses with the Query datagram on its own ephemeral UDP
 * socket and lists each device that answers. startSweep checks and normalizes the range, binds the
 * socket and creates a DiscoverySweep. pump sends the Queries the sweep reports as due and re-arms
 * a single-shot tick, while readAnswers feeds incoming datagrams to the sweep and redraws the
 * table. finish drains the socket, moves the sweep out, closes the socket and writes a summary.
 * Double-clicking a row copies that address into the main window's address controls.
 */
#include "link/ui/FindDevicesWindow.h"

#include "app/ui/WindowState.h"
#include "app/ui/TFormQ.h"
#include "device/DeviceCatalogue.h"
#include "link/AnswerChecks.h"
#include "link/ControllerAddress.h"
#include "link/Datagrams.h"
#include "link/ui/VerifiedProgramming.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QNetworkDatagram>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QUdpSocket>
#include <QVBoxLayout>

#include <algorithm>

namespace tervane::link::ui {

namespace {

// Used both to name the dialog and by openFindDevices to find an existing one among the form's
// children, so the form keeps a single dialog.
const QString kWindowName = QStringLiteral("FindDevicesWindow");
// Upper bound for the tick, so pump runs at least every 50 ms even when the sweep's next event is
// far off.
constexpr int kLongestTickMs = 50; // answers are read as they come; the tick only sends and expires
constexpr int kTableMinimumWidth = 720;
constexpr int kTableMinimumHeight = 220;

// The order matches the header labels and the cells list in fillTable; ColumnCount ends up as 8.
enum Column { Address, Type, Model, Description, Serial, Controller, Input, Note, ColumnCount };

QString qs(const std::string& s) { return QString::fromStdString(s); }

// A known head that ends before the controller's version: its fields would read as zeros.
bool identityKnown(const DiscoveredDevice& d) { return d.knownHead && d.size >= kStatusReplyMinimumSize; }

// Empty for a good answer in time. A wrong head is reported instead of the short-answer note, and
// a late note is appended to either, e.g. "wrong head (12 bytes), late answer (900 ms)".
QString noteOf(const DiscoveredDevice& d) {
    QStringList notes;
    if (!d.knownHead) notes << QStringLiteral("wrong head (%1 bytes)").arg(d.size);
    else if (!identityKnown(d)) notes << QStringLiteral("short answer (%1 bytes)").arg(d.size);
    if (d.late) notes << QStringLiteral("late answer (%1 ms)").arg(d.answerMs);
    return notes.join(QStringLiteral(", "));
}

// Gives the 1-based position of the mask in kInputMasks, so a mask found at index 2 shows 3; a
// mask not in the table shows none.
QString inputOf(std::uint8_t mask) {
    const auto it = std::find(kInputMasks.begin(), kInputMasks.end(), mask);
    return it == kInputMasks.end() ? QStringLiteral("none") : QString::number(it - kInputMasks.begin() + 1);
}

// %1 is used twice, so prefix A.B.C. from 10 to 20 reads "A.B.C.10 to A.B.C.20".
QString sweptText(const DiscoveryRange& r) {
    return QStringLiteral("%1%2 to %1%3").arg(qs(r.prefix)).arg(r.from).arg(r.to);
}

} // namespace

// Builds the input row, the result table and the message labels, then wires the socket, the tick
// and the buttons; nothing is bound or sent before startSweep.
FindDevicesWindow::FindDevicesWindow(app::TFormQ& form, QWidget* parent) : QDialog(parent), m_form(form) {
    setObjectName(kWindowName);
    setWindowTitle(QStringLiteral("Find Devices"));
    auto* layout = new QVBoxLayout(this);
    auto* inputs = new QHBoxLayout;
    FindPrefix = new QLineEdit(this);
    FindPrefix->setObjectName("FindPrefix");
    FindPrefix->setPlaceholderText(QStringLiteral("A.B.C."));
    FindFrom = new QSpinBox(this);
    FindFrom->setObjectName("FindFrom");
    FindTo = new QSpinBox(this);
    FindTo->setObjectName("FindTo");
    // Each box holds one address octet, 0 to 255; whether from and to form a usable range is left
    // to checkDiscoveryRange.
    for (QSpinBox* box : {FindFrom, FindTo}) box->setRange(0, 255);
    FindFrom->setValue(kDiscoveryFirstOctet);
    FindTo->setValue(kDiscoveryLastOctet);
    FindStart = new QPushButton(QStringLiteral("Find"), this);
    FindStart->setObjectName("FindStart");
    FindStart->setDefault(true);
    FindStop = new QPushButton(QStringLiteral("Stop"), this);
    FindStop->setObjectName("FindStop");
    FindStop->setEnabled(false);
    inputs->addWidget(new QLabel(QStringLiteral("Prefix"), this));
    inputs->addWidget(FindPrefix, 1);
    inputs->addWidget(new QLabel(QStringLiteral("from"), this));
    inputs->addWidget(FindFrom);
    inputs->addWidget(new QLabel(QStringLiteral("to"), this));
    inputs->addWidget(FindTo);
    inputs->addWidget(FindStart);
    inputs->addWidget(FindStop);
    layout->addLayout(inputs);

    FindTable = new QTableWidget(0, ColumnCount, this);
    FindTable->setObjectName("FindTable");
    FindTable->setHorizontalHeaderLabels(
        {QStringLiteral("Address"), QStringLiteral("Type"), QStringLiteral("Model"), QStringLiteral("Description"),
         QStringLiteral("Serial"), QStringLiteral("Controller"), QStringLiteral("Input"), QStringLiteral("Note")});
    FindTable->verticalHeader()->hide();
    FindTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FindTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    FindTable->setSelectionMode(QAbstractItemView::SingleSelection);
    FindTable->horizontalHeader()->setStretchLastSection(true);
    FindTable->setMinimumSize(kTableMinimumWidth, kTableMinimumHeight);
    layout->addWidget(FindTable, 1);

    FindMessage = new QLabel(this);
    FindMessage->setObjectName("FindMessage");
    FindMessage->setWordWrap(true);
    layout->addWidget(FindMessage);
    auto* hint = new QLabel(QStringLiteral("Double-click a controller to use its address in the main window."), this);
    layout->addWidget(hint);

    m_socket = new QUdpSocket(this);
    m_tick = new QTimer(this);
    // Single-shot, because pump restarts it each time with a wait derived from the sweep's next
    // event.
    m_tick->setSingleShot(true);
    connect(m_tick, &QTimer::timeout, this, &FindDevicesWindow::pump);
    connect(m_socket, &QUdpSocket::readyRead, this, &FindDevicesWindow::readAnswers);
    connect(FindStart, &QPushButton::clicked, this, &FindDevicesWindow::startSweep);
    connect(FindStop, &QPushButton::clicked, this, &FindDevicesWindow::stopSweep);
    // Return in the prefix field starts a sweep as the Find button does; startSweep ignores it
    // while a sweep runs.
    connect(FindPrefix, &QLineEdit::returnPressed, this, &FindDevicesWindow::startSweep);
    connect(FindTable, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { useRow(row); });
}

// Seeds the prefix from the main window's CheckBox1 and Edit5, as windowDiscoveryPrefix derives
// it.
void FindDevicesWindow::takeWindowPrefix() {
    FindPrefix->setText(qs(windowDiscoveryPrefix(m_form.CheckBox1->isChecked(), m_form.Edit5->text().toStdString())));
}

// Returns false when a sweep already runs (without a message), when the range fails its check, or
// when no local port can be bound; the last two reasons go to FindMessage.
bool FindDevicesWindow::startSweep() {
    if (m_sweep) return false;
    DiscoveryRange range{FindPrefix->text().trimmed().toStdString(), FindFrom->value(), FindTo->value()};
    if (const std::string why = checkDiscoveryRange(range); !why.empty()) {
        FindMessage->setText(QStringLiteral("Not swept: %1.").arg(qs(why)));
        return false;
    }
    // The sweep and every message below use the normalized form of the prefix.
    range.prefix = *normalizeDiscoveryPrefix(range.prefix);
    // One ephemeral local port for every Query, so the window's own port 56789 stays free.
    if (!m_socket->bind(QHostAddress(QHostAddress::AnyIPv4), 0)) {
        FindMessage->setText(QStringLiteral("Not swept: no local UDP port (%1).").arg(m_socket->errorString()));
        return false;
    }
    // The controller port is read once per sweep, so the Queries and the summary use the same port
    // even if the window's port changes meanwhile.
    m_port = m_form.state().controllerPort;
    // Clearing and redrawing before the sweep starts removes the previous run's rows from the
    // table.
    m_devices.clear();
    fillTable();
    m_sweep.emplace(range);
    m_clock.start();
    FindStart->setEnabled(false);
    FindStop->setEnabled(true);
    FindMessage->setText(QStringLiteral("Asking %1 on port %2 ...").arg(sweptText(range)).arg(m_port));
    // The first call sends the Queries that are already due at once, instead of waiting for a
    // tick.
    pump();
    return true;
}

void FindDevicesWindow::stopSweep() {
    if (m_sweep) finish(QStringLiteral("Stopped"));
}

// Each call asks the sweep which addresses are due at the current elapsed time and sends each of
// them the same Query bytes. It then either finishes the sweep or re-arms the tick.
void FindDevicesWindow::pump() {
    if (!m_sweep) return;
    const std::int64_t now = m_clock.elapsed();
    const Datagram query = buildQueryDatagram();
    const QByteArray bytes(reinterpret_cast<const char*>(query.data()), static_cast<qsizetype>(query.size()));
    for (const std::string& address : m_sweep->due(now))
        if (m_socket->writeDatagram(bytes, QHostAddress(qs(address)), m_port) < 0)
            m_sweep->sendFailed(address, m_socket->errorString().toStdString());
    if (m_sweep->finished(now)) {
        finish(QStringLiteral("Done"));
        return;
    }
    // The delay to the sweep's next event is clamped to 1..50 ms. For example, an event at 1200
    // with now at 1000 gives 200, which is cut to 50, and an overdue event gives 1 instead of zero
    // or a negative wait.
    const std::int64_t wait = std::clamp<std::int64_t>(m_sweep->nextEventMs(now) - now, 1, kLongestTickMs);
    m_tick->start(static_cast<int>(wait));
}

// The table is rebuilt and pump called only when some datagram changed the sweep.
void FindDevicesWindow::readAnswers() {
    if (!takeAnswers() || !m_sweep) return;
    m_devices = m_sweep->devices();
    fillTable();
    pump(); // an answer frees a place for the next Query
}

bool FindDevicesWindow::takeAnswers() {
    bool changed = false;
    while (m_socket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_socket->receiveDatagram();
        // Datagrams are still received when no sweep runs, so the socket's queue is emptied.
        if (!m_sweep) continue; // a straggler after the end: read and dropped
        bool isV4 = false;
        // A sender that converts to IPv4 is written in plain dotted form, so it reads like the
        // swept addresses rather than an IPv6 form.
        const quint32 v4 = datagram.senderAddress().toIPv4Address(&isV4);
        const QString from = isV4 ? QHostAddress(v4).toString() : datagram.senderAddress().toString();
        const QByteArray payload = datagram.data();
        const std::span<const std::uint8_t> answer(reinterpret_cast<const std::uint8_t*>(payload.constData()),
                                                   static_cast<std::size_t>(payload.size()));
        // The call comes before the OR, so every datagram reaches the sweep even after an earlier
        // one changed it.
        changed = m_sweep->answer(from.toStdString(), answer, m_clock.elapsed()) || changed;
    }
    return changed;
}

// Stops the tick even when no sweep runs. Otherwise it takes any answers still queued, then moves
// the sweep into a local so that m_sweep is empty before the socket closes and sweepFinished is
// emitted.
void FindDevicesWindow::finish(const QString& how) {
    m_tick->stop();
    if (!m_sweep) return;
    takeAnswers();
    const DiscoverySweep sweep = std::move(*m_sweep);
    m_sweep.reset();
    m_socket->close();
    m_devices = sweep.devices();
    fillTable();
    FindStart->setEnabled(true);
    FindStop->setEnabled(false);

    // With no devices, the message points at the prefix, port and cable. Otherwise it counts
    // devices against asked addresses, e.g. "Done: 3 of 20 addresses answered (A.B.C.1 to
    // A.B.C.20, port ...)".
    QString message =
        m_devices.empty()
            ? QStringLiteral(
                  "%1: no controller answered from %2: check the prefix, the controller port (%3) and the cable.")
                  .arg(how, sweptText(sweep.range()))
                  .arg(m_port)
            : QStringLiteral("%1: %2 of %3 addresses answered (%4, port %5).")
                  .arg(how)
                  .arg(m_devices.size())
                  .arg(sweep.asked())
                  .arg(sweptText(sweep.range()))
                  .arg(m_port);
    // Send failures are appended to either message, with their count and the first error the sweep
    // recorded.
    if (sweep.sendFailures() > 0)
        message += QStringLiteral(" %1 Queries could not be sent, the first to %2.")
                       .arg(sweep.sendFailures())
                       .arg(qs(sweep.firstSendError()));
    FindMessage->setText(message);
    emit sweepFinished();
}

// Rebuilds every row from m_devices. When identityKnown fails (a wrong head, or a reply shorter
// than kStatusReplyMinimumSize), the identity columns show - and the description shows "Unknown
// Message !".
void FindDevicesWindow::fillTable() {
    FindTable->setRowCount(static_cast<int>(m_devices.size()));
    for (std::size_t i = 0; i < m_devices.size(); ++i) {
        const DiscoveredDevice& d = m_devices[i];
        const bool known = identityKnown(d);
        const QString none = QStringLiteral("-");
        const QStringList cells = {
            qs(d.address),
            known ? QString::number(d.reply.typeCode) : none,
            known ? QStringLiteral("QV-%1").arg(d.reply.typeCode) : none,
            known ? qs(device::describeTypeCode(d.reply.typeCode)) : QStringLiteral("Unknown Message !"),
            known ? QString::number(d.reply.serial) : none,
            known ? QStringLiteral("%1.%2").arg(d.reply.versionMajor).arg(d.reply.versionMinor) : none,
            known ? inputOf(d.reply.inputMask) : none,
            noteOf(d)};
        for (int c = 0; c < ColumnCount; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // The two purely numeric columns are right-aligned.
            if (c == Type || c == Serial) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            FindTable->setItem(static_cast<int>(i), c, item);
        }
    }
    fitToTable();
}

void FindDevicesWindow::fitToTable() {
    // Measured with the last section at its content width, then stretched to the table's edge.
    FindTable->horizontalHeader()->setStretchLastSection(false);
    FindTable->resizeColumnsToContents();
    // Starts from both frame edges and the vertical scroll bar's width, then adds each column's
    // content width.
    int width = 2 * FindTable->frameWidth() + FindTable->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < ColumnCount; ++c) width += FindTable->columnWidth(c);
    FindTable->horizontalHeader()->setStretchLastSection(true);
    // The table never drops below kTableMinimumWidth; wider content raises its minimum instead.
    FindTable->setMinimumWidth(std::max(kTableMinimumWidth, width));
    // Grow to show every column, never shrink what the operator sized.
    if (sizeHint().width() > this->width()) resize(sizeHint().width(), height());
}

// Returns false for a row outside m_devices, e.g. a stale index after the table changed.
bool FindDevicesWindow::useRow(int row) {
    if (row < 0 || static_cast<std::size_t>(row) >= m_devices.size()) return false;
    const DiscoveredDevice& d = m_devices[static_cast<std::size_t>(row)];
    // Keeps everything up to and including the last dot, so A.B.C.7 gives A.B.C.; an address
    // without a dot gives an empty prefix.
    const std::string prefix = d.address.substr(0, d.address.rfind('.') + 1);
    // A prefix equal to kFixedControllerPrefix is expressed by checking CheckBox1, so Edit5 is
    // left as it is.
    const bool fixed = prefix == kFixedControllerPrefix;
    m_form.CheckBox1->setChecked(fixed);
    if (!fixed) m_form.Edit5->setText(qs(prefix));
    m_form.UpDown1->setValue(d.octet);
    // This rebuilds controllerAddress and the address label from the fields just set, so the
    // message below shows the new address.
    m_form.Use_QV_Net_jelolo();
    FindMessage->setText(QStringLiteral("The controller address is now %1: click \"Query\" to read the device.")
                             .arg(qs(m_form.state().controllerAddress)));
    return true;
}

void FindDevicesWindow::hideEvent(QHideEvent* event) {
    // Hiding covers closing the dialog, so any running sweep ends with the "Stopped" summary.
    stopSweep(); // a closed window sends nothing more
    QDialog::hideEvent(event);
}

// Reuses the dialog found by its object name, or creates it as a child of the form. The prefix is
// refreshed from the main window only when no sweep runs, so a running sweep's field keeps its
// text.
FindDevicesWindow* openFindDevices(app::TFormQ& form) {
    auto* window = form.findChild<FindDevicesWindow*>(kWindowName);
    if (!window) window = new FindDevicesWindow(form, &form);
    if (!window->sweeping()) window->takeWindowPrefix();
    window->show();
    window->raise();
    return window;
}

// Inserts "Find Devices..." at the top of deviceMenu, with a separator after it when the menu
// already had items; the handler captures the form by reference.
void addFindDevicesItem(app::TFormQ& form) {
    QMenu* menu = deviceMenu(form);
    QAction* first = menu->actions().isEmpty() ? nullptr : menu->actions().front();
    auto* item = new QAction(QStringLiteral("Find Devices..."), menu);
    item->setObjectName("FindDevices1");
    menu->insertAction(first, item);
    if (first) menu->insertSeparator(first);
    QObject::connect(item, &QAction::triggered, &form, [&form] { openFindDevices(form); });
}

} // namespace tervane::link::ui
