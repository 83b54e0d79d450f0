#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QWidget>

#include <vector>

#include "app/MusicPickerDelegate.h"
#include "app/MusicSong.h"

namespace zv::app {

// The library picker: an overlay over its parent listing the music folder's songs with
// check boxes, a filter field, the prompt, "Add files…", OK and Cancel. The folder is
// scanned off the UI thread when the picker opens.
class MusicPicker final : public QWidget {
    Q_OBJECT
public:
    // The folder to list and the scan cache; covers the parent.
    MusicPicker(QString folder, QString cacheFile, QWidget* parent);

    void setDelegate(MusicPickerDelegate* delegate) { delegate_ = delegate; }
    void setPrompt(const QString& prompt) { prompt_->setText(prompt); }

    // Lists the songs, keeping the ticks of songs listed before; the scan ends here.
    void setSongs(std::vector<MusicSong> songs);
    bool isScanning() const { return scanning_; }
    // Ticks or unticks a song by path, as a click on its box does.
    void setPicked(const QString& path, bool picked);
    void setFilter(const QString& text) { filter_->setText(text); }
    // The listed songs' files that the filter leaves visible.
    QStringList visiblePaths() const;
    QString statusText() const { return status_->text(); }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

    void done();
    void cancel();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void startScan();
    void relist();
    void addFiles();
    void applyFilter();
    void itemChanged(QListWidgetItem* item);

    QString folder_;
    QString cacheFile_;
    MusicPickerDelegate* delegate_ = nullptr;
    QLabel* prompt_;
    QLineEdit* filter_;
    QListWidget* list_;
    QLabel* status_;
    QPushButton* addFiles_;
    QPushButton* ok_;
    QPushButton* cancel_;
    std::vector<MusicSong> scanned_;
    std::vector<MusicSong> added_;
    // What the list shows: the scanned songs, then those added by hand.
    std::vector<MusicSong> songs_;
    // Paths in the order they were ticked.
    QStringList picked_;
    bool scanning_ = false;
};

}  // namespace zv::app
