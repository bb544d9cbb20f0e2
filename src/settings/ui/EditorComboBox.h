#pragma once
// A combo box with the three styles the modes switch between: an editable drop-down, a
// pick-only list, and a simple box without a list. It reports a drop-down before the list
// opens, so the owner can rebuild the items first.

#include <QComboBox>
#include <functional>

namespace tervane::settings {

class EditorComboBox : public QComboBox {
public:
    enum class Style { EditableDropDown, PickList, Simple };

    explicit EditorComboBox(QWidget* parent = nullptr);

    // A newly made line edit gets the key filter, so keys typed into it reach the owner.
    void setStyle(Style style, QObject* keyFilter);
    Style style() const { return m_style; }

    // Runs before the list opens (never in the simple style, which has no list).
    std::function<void()> onDropDown;

    void showPopup() override;

private:
    Style m_style = Style::PickList;
};

} // namespace tervane::settings
