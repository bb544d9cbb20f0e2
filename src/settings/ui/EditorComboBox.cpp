#include "settings/ui/EditorComboBox.h"

#include <QLineEdit>

namespace tervane::settings {

EditorComboBox::EditorComboBox(QWidget* parent) : QComboBox(parent) {}

void EditorComboBox::setStyle(Style style, QObject* keyFilter) {
    m_style = style;
    const bool editable = style != Style::PickList;
    if (isEditable() != editable) setEditable(editable);
    // A simple box has no list, so it shows no arrow either.
    setStyleSheet(style == Style::Simple ? QStringLiteral("QComboBox::drop-down { width: 0px; border: none; } "
                                                          "QComboBox::down-arrow { image: none; }")
                                         : QString());
    if (editable) {
        // Enter must not add the typed text to the list: the list is the owner's.
        setInsertPolicy(QComboBox::NoInsert);
        if (keyFilter && lineEdit()) lineEdit()->installEventFilter(keyFilter);
    }
}

void EditorComboBox::showPopup() {
    if (m_style == Style::Simple) return;
    if (onDropDown) onDropDown();
    QComboBox::showPopup();
}

} // namespace tervane::settings
