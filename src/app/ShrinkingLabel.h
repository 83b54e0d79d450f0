#pragma once

#include <QLabel>

namespace zv::app {

// A one-line bold label whose font gets smaller, down to a floor, until its text fits the
// width it is given: long translations stay readable in a narrow form row.
class ShrinkingLabel final : public QLabel {
    Q_OBJECT
public:
    ShrinkingLabel(const QString& text, int pixelSize, int minimumPixelSize, QWidget* parent = nullptr);

    int fittedPixelSize() const { return font().pixelSize(); }
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fit();

    int pixelSize_;
    int minimumPixelSize_;
};

}  // namespace zv::app
