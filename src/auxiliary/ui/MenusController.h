#pragma once
// The menus that leave the program: external programs, help documents, the maker's web site
// and the about box.

class QAction;
class QLabel;
class QWidget;

namespace tervane::app {
class Forms;
struct WindowState;
} // namespace tervane::app

namespace tervane::auxiliary::ui {

struct MenuControls {
    QWidget& window;   // the main window: disabled while the about box shows
    QLabel& Label41;   // status line: started, not started, help not found
    QAction& English1; // help language "English"
    QAction& Magyar1;  // help language "Magyar"
};

class MenusController {
public:
    // windows gives the about box at the time of a click (it is created after the main window).
    MenusController(const MenuControls& controls, const app::WindowState& state, const app::Forms& windows);

    void programItemClicked(int index);
    void English1Click();
    void Magyar1Click();
    void QAMModulatorHelp1Click();
    void TransportStreamManagingoverIP1Click();
    void webSiteClick();
    void aboutClick();

private:
    MenuControls m_controls;
    const app::WindowState& m_state;
    const app::Forms& m_windows;
};

} // namespace tervane::auxiliary::ui
