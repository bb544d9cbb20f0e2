#pragma once

#include <QMainWindow>

namespace tervane::app {

// The main window.
class TFormQ : public QMainWindow {
    Q_OBJECT
public:
    explicit TFormQ(QWidget* parent = nullptr);
};

} // namespace tervane::app
