/*
 * Keeps a list of checkable tool buttons with at most one checked, and forwards each user click
 * through its own clicked signal once the click is resolved.
 */
#include "app/ui/SpeedButtonGroup.h"

#include <QToolButton>

namespace tervane::app {

void SpeedButtonGroup::add(QToolButton* button) {
    button->setCheckable(true);
    m_buttons.append(button);
    connect(button, &QToolButton::clicked, this, [this, button] { onClicked(button); });
}

// Passing null or a button outside the group releases every button.
void SpeedButtonGroup::setDown(QToolButton* button) {
    for (QToolButton* b : m_buttons) b->setChecked(b == button);
}

void SpeedButtonGroup::releaseAll() {
    for (QToolButton* b : m_buttons) b->setChecked(false);
}

QToolButton* SpeedButtonGroup::downButton() const {
    for (QToolButton* b : m_buttons)
        if (b->isChecked()) return b;
    return nullptr;
}

// Qt toggles the button before clicked fires, so isChecked is the new state. With AllowAllUp off,
// clicking the down button unchecks it, and it is checked again here.
void SpeedButtonGroup::onClicked(QToolButton* button) {
    if (button->isChecked()) {
        for (QToolButton* b : m_buttons)
            if (b != button) b->setChecked(false);
    } else if (!m_allowAllUp) {
        button->setChecked(true);
    }
    emit clicked(button);
}

} // namespace tervane::app
