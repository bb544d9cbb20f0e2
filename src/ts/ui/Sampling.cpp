// The sampling run, its report, the service information view and the symbol-rate estimate.
#include "app/ui/Controllers.h"
#include "app/ui/Forms.h"
#include "app/ui/WindowState.h"
#include "app/ui/TFormQ.h"
#include "app/ui/WindowHelpers.h"
#include "link/Datagrams.h"
#include "link/RivuletBinding.h"
#include "link/ui/TFormRA.h"
#include "ts/SampleAnalysis.h"
#include "ts/ui/LastSample.h"
#include "ts/SamplingRun.h"
#include "ts/SymbolRateEstimate.h"
#include "ts/ui/ProgramReportTable.h"
#include "ts/ui/SamplingHandshake.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTime>
#include <QTimer>
#include <QToolButton>
#include <QUdpSocket>

#include <algorithm>
#include <span>

namespace tervane::app {
namespace {

ts::SampleDateTime currentDateTime() {
    const QLocale locale = QLocale::system();
    return {locale.toString(QDate::currentDate(), QLocale::ShortFormat).toStdString(),
            longTimeText(QTime::currentTime()).toStdString()};
}

void failRun(TFormQ& q, const std::string& message) {
    q.Label41->setText(qs(message));
    setColor(q.Panel8, ts::kColourSamplingFailed);
}

// Asks the device for its stream, drains the receiver library, stops the device and shows
// the analysis. Blocks the GUI thread for about two seconds at most: 500 ms for each answer,
// the library's one-second time limit, and the analysis.
void samplingRun(TFormQ& q) {
    link::TFormRA* ra = q.windows().FormRA;
    if (!ra) return;
    link::RivuletBinding& rivulet = ra->rivulet;
    // Without a usable receiver there is nothing to sample: the device is not asked to
    // stream, and no entry point is called.
    const std::string problem =
        ts::receiverProblemText(rivulet.loaded(), rivulet.complete(), rivulet.problem(), link::kRivuletFileName);
    if (!problem.empty()) {
        failRun(q, problem);
        return;
    }

    const std::uint16_t streamPort = q.state().streamPort;
    const std::uint16_t controllerPort = q.state().controllerPort;
    const link::Datagram start = link::buildStartSamplingDatagram(streamPort);
    link::ui::DeviceSession& session = ra->session();
    using link::ui::Server;
    if (!session.send(Server::Sampling, start, q.state().controllerAddress, controllerPort)) {
        // Neither server may keep the port: the next command binds it again.
        session.deactivate(Server::Sampling);
        session.deactivate(Server::Control);
        failRun(q, ts::kCannotConnect);
        return;
    }
    const bool answered = ts::ui::waitForSamplingAnswer(*ra, ts::kSamplingAnswerWaitMs);
    session.deactivate(Server::Sampling);
    if (!answered || session.answerLength(Server::Sampling) != static_cast<std::int64_t>(link::kSamplingAnswerSize)) {
        failRun(q, ts::kDeviceAnswerMissing);
        return;
    }

    // The library binds the stream port, which is the servers' own port by default: both
    // servers stay inactive until it has let go of it.
    session.deactivate(Server::Control);
    rivulet.startReceive(ts::kReceiveAnyAddress, streamPort, ts::kReceiveSlotSize, ts::kReceiveSlotCount,
                         ts::kSampleTimeLimitMs);
    const std::size_t received = ts::drainSample(
        [&rivulet](std::uint8_t* destination, std::uint32_t capacity, std::uint32_t waitMs) {
            return rivulet.receive(destination, capacity, waitMs);
        },
        std::span(ra->sampleStream));
    rivulet.stopReceive();

    const link::Datagram stop = link::buildStopSamplingDatagram();
    // A stop command that cannot be sent must not hold up the run for the answer wait.
    if (!session.send(Server::Sampling, stop, q.state().controllerAddress, controllerPort)) session.answerEvent().set();
    ts::ui::waitForSamplingAnswer(*ra, ts::kSamplingAnswerWaitMs);
    session.deactivate(Server::Sampling);

    ts::ReportTable& table = ts::ui::programReportTable();
    const ts::SampleAnalysis analysis =
        ts::analyzeSample(std::span<const std::uint8_t>(ra->sampleStream.data(), received), table, currentDateTime());
    ts::ui::rememberLastSample(q, analysis, table[ts::kSyncRecord].values[4]);
    // The streams keep the reassembled sample and its trailers until the next run.
    const auto& sample = analysis.sample;
    std::copy_n(sample.stream.begin(), std::min({sample.tsBytes, sample.stream.size(), ra->sampleStream.size()}),
                ra->sampleStream.begin());
    std::copy_n(sample.trailers.begin(), std::min(sample.trailers.size(), ra->trailerStream.size()),
                ra->trailerStream.begin());

    memoAddTexts(q.Memo1, analysis.reportLines);
    q.Label22->setText(qs(analysis.label22));
    q.Label19->setText(qs(analysis.label19));
    q.Label20->setText(qs(analysis.label20));
    q.Label18->setText(qs(analysis.label18));
    q.Label41->setText(qs(analysis.label41));
    setColor(q.Panel8, static_cast<std::uint32_t>(analysis.panel8Colour));
}

// The module the estimate reads: the last of QAM 2..4 that is down, else module 1.
int estimateModule(const TFormQ& q) {
    int module = 1;
    if (q.SpeedButton5->isChecked()) module = 2;
    if (q.SpeedButton6->isChecked()) module = 3;
    if (q.SpeedButton7->isChecked()) module = 4;
    return module;
}

} // namespace

void TFormQ::TStest_gomb() {
    m_controllers->link->stopRepeatedReading();
    Button10->setEnabled(true);
    Label41->setText(qs(ts::kSamplingStarted));
    UpDown_IP_Address_Lepteto();
    setColor(Panel8, ts::kColourSampling);
    memoClear(Memo1);
    memoAddLines(Memo1, {qs(ts::kReportTitle), qs(ts::kReportRule)});
    repaint();
    samplingRun(*this);
}

void TFormQ::ViewSinfoButtonClick() {
    const QStringList lines = memoLines(Memo2);
    memoClear(Memo1);
    memoAddLines(Memo1, lines);
}

void TFormQ::ComputeSR_gomb() {
    ts::EstimateInput input;
    input.constellationItem = ComboBox2->currentIndex();
    input.symbolRateItem = ComboBox4->currentIndex();
    const int module = estimateModule(*this);
    const settings::SettingsSet& working = state().store.working();
    input.memory = working.table.memory(module, working.selected(module));
    input.ncoFrequencyHz = ts::ncoFrequencyForEstimate(state().typeRow, state().pcrVariant,
                                                       static_cast<std::int32_t>(state().ncoHz),
                                                       static_cast<std::int32_t>(state().pllHz));
    input.inserterOn = SpeedButton10->isChecked();
    const std::vector<std::string> lines = ts::estimateSymbolRate(input, ts::ui::programReportTable());
    showLines(Memo1, lines);
}

} // namespace tervane::app
