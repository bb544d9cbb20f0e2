#pragma once
// The invisible socket module, the window the program creates third. It holds the sample and
// trailer streams and the binding of the stream receiver library, and keeps the designer's names for
// what its device session owns: the two UDP servers on local port 56789, their read handlers,
// the reply buffer and the answer event. Everything that reaches the controller goes through
// session(); nothing else touches a socket.

#include "link/AnswerEvent.h"
#include "link/ReplyBuffer.h"
#include "link/RivuletBinding.h"
#include "link/ui/DeviceSession.h"

#include <QWidget>
#include <cstdint>
#include <vector>

class QTimer;
class QUdpSocket;

namespace tervane::link {

inline constexpr std::size_t kSampleStreamSize = 10'000'000;
inline constexpr std::size_t kTrailerStreamSize = 500'000;

class TFormRA : public QWidget {
    Q_OBJECT
    // First, so that the members naming its parts can refer to them. A child of this window:
    // it outlives the close handler's releases.
    ui::DeviceSession* m_session;

public:
    // The session's answer waits run on the main window's Timer1 and Timer4.
    TFormRA(QTimer& timer1, QTimer& timer4);
    ~TFormRA() override; // the close handler: servers, streams, library and event are released

    ui::DeviceSession& session() { return *m_session; }
    const ui::DeviceSession& session() const { return *m_session; }

    // The session's servers under their designer names; reached through the session only.
    QUdpSocket* const IdUDPServer1; // sampling handshake
    QUdpSocket* const IdUDPServer2; // control commands

    ReplyBuffer& replyBuffer; // the session's
    std::vector<std::uint8_t> sampleStream;
    std::vector<std::uint8_t> trailerStream;
    AnswerEvent& answerEvent; // the session's
    RivuletBinding rivulet;

    // The servers' read handlers; the session runs them on readyRead.
    void IdUDPServer2UDPRead() { m_session->readControlServer(); }
    void UDPServer1_OnRead() { m_session->readSamplingServer(); }

private:
    void FormRA_OnCreate();
};

} // namespace tervane::link
