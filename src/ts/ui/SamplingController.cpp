#include "ts/ui/SamplingController.h"

#include "app/ui/Forms.h"
#include "app/ui/WindowColours.h"
#include "app/ui/WindowHelpers.h"
#include "app/ui/WindowState.h"
#include "link/Datagrams.h"
#include "link/RivuletBinding.h"
#include "link/ui/TFormRA.h"
#include "ts/SampleAnalysis.h"
#include "ts/SamplingRun.h"
#include "ts/SymbolRateEstimate.h"
#include "ts/ui/LastSample.h"
#include "ts/ui/ProgramReportTable.h"
#include "ts/ui/SamplingHandshake.h"

#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTime>
#include <QToolButton>
#include <QUdpSocket>

#include <algorithm>
#include <span>

namespace tervane::ts::ui {
namespace {

using app::qs;

ts::SampleDateTime currentDateTime() {
    const QLocale locale = QLocale::system();
    return {locale.toString(QDate::currentDate(), QLocale::ShortFormat).toStdString(),
            app::longTimeText(QTime::currentTime()).toStdString()};
}

} // namespace

SamplingController::SamplingController(const SamplingControls& controls, app::WindowState& state,
                                       const app::Forms& windows)
    : m_controls(controls), m_state(state), m_windows(windows) {}

void SamplingController::failRun(const std::string& message) {
    m_controls.Label41.setText(qs(message));
    app::setColor(&m_controls.Panel8, app::colour::kSamplingFailed);
}

// Asks the device for its stream, drains the receiver library, stops the device and shows
// the analysis. Blocks the GUI thread for about two seconds at most: 500 ms for each answer,
// the library's one-second time limit, and the analysis.
void SamplingController::samplingRun() {
    SamplingControls& c = m_controls;
    link::TFormRA* ra = m_windows.FormRA;
    if (!ra) return;
    link::RivuletBinding& rivulet = ra->rivulet;
    // Without a usable receiver there is nothing to sample: the device is not asked to
    // stream, and no entry point is called.
    const std::string problem =
        ts::receiverProblemText(rivulet.loaded(), rivulet.complete(), rivulet.problem(), link::kRivuletFileName);
    if (!problem.empty()) {
        failRun(problem);
        return;
    }

    const std::uint16_t streamPort = m_state.streamPort;
    const std::uint16_t controllerPort = m_state.controllerPort;
    const link::Datagram start = link::buildStartSamplingDatagram(streamPort);
    link::ui::DeviceSession& session = ra->session();
    using link::ui::Server;
    if (!session.send(Server::Sampling, start, m_state.controllerAddress, controllerPort)) {
        // Neither server may keep the port: the next command binds it again.
        session.deactivate(Server::Sampling);
        session.deactivate(Server::Control);
        failRun(ts::kCannotConnect);
        return;
    }
    const bool answered = ts::ui::waitForSamplingAnswer(*ra, ts::kSamplingAnswerWaitMs);
    session.deactivate(Server::Sampling);
    if (!answered || session.answerLength(Server::Sampling) != static_cast<std::int64_t>(link::kSamplingAnswerSize)) {
        failRun(ts::kDeviceAnswerMissing);
        return;
    }

    // The library binds the stream port, which is the servers' own port by default: both
    // servers stay inactive until it has let go of it.
    session.deactivate(Server::Control);
    rivulet.startReceive(ts::kReceiveAnyAddress, streamPort, ts::kReceiveSlotSize, ts::kReceiveSlotCount,
                         ts::kSampleTimeLimitMs);
    const std::size_t received =
        ts::drainSample([&rivulet](std::uint8_t* destination, std::uint32_t capacity,
                                   std::uint32_t waitMs) { return rivulet.receive(destination, capacity, waitMs); },
                        std::span(ra->sampleStream));
    rivulet.stopReceive();

    const link::Datagram stop = link::buildStopSamplingDatagram();
    // A stop command that cannot be sent must not hold up the run for the answer wait.
    if (!session.send(Server::Sampling, stop, m_state.controllerAddress, controllerPort)) session.answerEvent().set();
    ts::ui::waitForSamplingAnswer(*ra, ts::kSamplingAnswerWaitMs);
    session.deactivate(Server::Sampling);

    ts::ReportTable& table = ts::ui::programReportTable();
    const ts::SampleAnalysis analysis =
        ts::analyzeSample(std::span<const std::uint8_t>(ra->sampleStream.data(), received), table, currentDateTime());
    ts::ui::rememberLastSample(c.window, analysis, table[ts::kSyncRecord].values[4]);
    // The streams keep the reassembled sample and its trailers until the next run.
    const auto& sample = analysis.sample;
    std::copy_n(sample.stream.begin(), std::min({sample.tsBytes, sample.stream.size(), ra->sampleStream.size()}),
                ra->sampleStream.begin());
    std::copy_n(sample.trailers.begin(), std::min(sample.trailers.size(), ra->trailerStream.size()),
                ra->trailerStream.begin());

    app::memoAddTexts(&c.Memo1, analysis.reportLines);
    c.Label22.setText(qs(analysis.sampleDateText));
    c.Label19.setText(qs(analysis.packetFormatText));
    c.Label20.setText(qs(analysis.bitRateText));
    c.Label18.setText(qs(analysis.byteRateText));
    c.Label41.setText(qs(analysis.statusText));
    app::setColor(&c.Panel8, app::colour::kSampleAnalyzed);
}

// The module the estimate reads: the last of QAM 2..4 that is down, else module 1.
int SamplingController::estimateModule() const {
    int module = 1;
    if (m_controls.SpeedButton5.isChecked()) module = 2;
    if (m_controls.SpeedButton6.isChecked()) module = 3;
    if (m_controls.SpeedButton7.isChecked()) module = 4;
    return module;
}

void SamplingController::TStest_gomb() {
    SamplingControls& c = m_controls;
    stopRepeatedReading();
    c.Button10.setEnabled(true);
    c.Label41.setText(qs(ts::kSamplingStarted));
    applyAddress();
    app::setColor(&c.Panel8, app::colour::kSampling);
    app::memoClear(&c.Memo1);
    app::memoAddLines(&c.Memo1, {qs(ts::kReportTitle), qs(ts::kReportRule)});
    c.window.repaint();
    samplingRun();
}

void SamplingController::ViewSinfoButtonClick() {
    const QStringList lines = app::memoLines(&m_controls.Memo2);
    app::memoClear(&m_controls.Memo1);
    app::memoAddLines(&m_controls.Memo1, lines);
}

void SamplingController::ComputeSR_gomb() {
    SamplingControls& c = m_controls;
    ts::EstimateInput input;
    input.constellationItem = c.ComboBox2.currentIndex();
    input.symbolRateItem = c.ComboBox4.currentIndex();
    const int module = estimateModule();
    const settings::SettingsSet& working = m_state.store.working();
    input.memory = working.table.memory(module, working.selected(module));
    input.ncoFrequencyHz =
        ts::ncoFrequencyForEstimate(m_state.typeRow, m_state.pcrVariant, static_cast<std::int32_t>(m_state.ncoHz),
                                    static_cast<std::int32_t>(m_state.pllHz));
    input.inserterOn = c.SpeedButton10.isChecked();
    const std::vector<std::string> lines = ts::estimateSymbolRate(input, ts::ui::programReportTable());
    app::showLines(&c.Memo1, lines);
}

} // namespace tervane::ts::ui
