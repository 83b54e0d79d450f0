#pragma once

#include <QFont>
#include <QStringList>

#include <optional>
#include <string>

class QPainter;

namespace zv::app::FollowMarks {

// The small tags a row of people shows for how the signed-in user and the person are related:
// "you follow" and "follows you", as the service's flags say (exactly "True"; anything else,
// or no flag at all, shows nothing).
QStringList texts(const std::optional<std::string>& youFollow, const std::optional<std::string>& followsYou);

// The width the tags take as pills side by side, with the gap before them; 0 for none.
int width(const QStringList& marks, const QFont& base);

// Draws the tags as pills side by side after the gap that starts at `left`, centred on `centreY`.
// `base` is the row's font; the tags are set smaller in it.
void paint(QPainter& painter, const QStringList& marks, const QFont& base, int left, int centreY);

}  // namespace zv::app::FollowMarks
