#pragma once
// A group of speed buttons: at most one down; with AllowAllUp off, clicking the down button
// keeps it down, with it on, the click releases it and the group may have none down.

#include <QObject>
#include <QList>

class QToolButton;

namespace tervane::app {

class SpeedButtonGroup : public QObject {
    Q_OBJECT
public:
    explicit SpeedButtonGroup(QObject* parent = nullptr) : QObject(parent) {}

    void add(QToolButton* button);
    void setAllowAllUp(bool allow) { m_allowAllUp = allow; }
    bool allowAllUp() const { return m_allowAllUp; }
    // Puts the button down and releases the others (no click handlers run).
    void setDown(QToolButton* button);
    void releaseAll();
    QToolButton* downButton() const;

signals:
    // After a user click has been resolved by the group's rules.
    void clicked(QToolButton* button);

private:
    void onClicked(QToolButton* button);

    QList<QToolButton*> m_buttons;
    bool m_allowAllUp = false;
};

} // namespace tervane::app
