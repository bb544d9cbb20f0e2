/*
 * Builds and tears down the socket module. The constructor creates the device session as a child
 * of this window and binds the reference members to the session's servers, reply buffer and answer
 * event. It then sizes both streams and loads the receiver library from the executable's
 * directory. The destructor deactivates both servers before releasing the streams and unloading
 * the library.
 */
#include "link/ui/TFormRA.h"

#include <QCoreApplication>

namespace tervane::link {

TFormRA::TFormRA(QTimer& timer1, QTimer& timer4)
    : m_session(new ui::DeviceSession(timer1, timer4, this)), IdUDPServer1(m_session->m_samplingServer),
      IdUDPServer2(m_session->m_controlServer), replyBuffer(m_session->replyBuffer()),
      answerEvent(m_session->answerEvent()) {
    setObjectName("FormRA");
    FormRA_OnCreate();
}

TFormRA::~TFormRA() {
    m_session->deactivate(ui::Server::Sampling);
    m_session->deactivate(ui::Server::Control);
    sampleStream = {};
    trailerStream = {};
    rivulet.unload();
}

void TFormRA::FormRA_OnCreate() {
    hide();
    sampleStream.assign(kSampleStreamSize, 0);
    trailerStream.assign(kTrailerStreamSize, 0);
    rivulet.load(QCoreApplication::applicationDirPath().toStdString());
}

} // namespace tervane::link
