#pragma once

#include <QButtonGroup>
#include <QLineEdit>
#include <QWidget>

#include "app/ShrinkingLabel.h"

namespace zv::app {

// A row of the registration form, made for its place [section][row]: a bold name and a
// text field, or in the sex row a two-segment choice of "男" and "女".
class TextInputCell final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 45;

    TextInputCell(const QString& reuseIdentifier, int section, int row, QWidget* parent = nullptr);

    ShrinkingLabel* nameLabel() const { return nameLabel_; }
    // Nothing in the sex row.
    QLineEdit* valueTextField() const { return valueTextField_; }
    // The segment chosen in the sex row: 0 for "男", 1 for "女".
    int selectedSegmentIndex() const;
    void setSelectedSegmentIndex(int index);
    // The field's text, or in the sex row the chosen segment's own text.
    QString inputValue() const;
    bool isSex() const { return isSex_; }

private:
    void configureCellForIndexPath(int section, int row);

    ShrinkingLabel* nameLabel_;
    QLineEdit* valueTextField_ = nullptr;
    QWidget* sexSegmentedControl_ = nullptr;
    QButtonGroup sexChoice_;
    bool isSex_ = false;
};

}  // namespace zv::app
