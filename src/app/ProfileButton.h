#pragma once

#include <QAbstractButton>
#include <QLabel>

namespace zv::app {

// A counter of a profile that opens what it counts: its name above its number.
class ProfileButton final : public QAbstractButton {
    Q_OBJECT
public:
    explicit ProfileButton(const QString& name, QWidget* parent = nullptr);

    QLabel* nameLabel() const { return nameLabel_; }
    QLabel* numberLabel() const { return numberLabel_; }
    void setNumber(long long number);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* nameLabel_;
    QLabel* numberLabel_;
};

}  // namespace zv::app
