#pragma once

#include <QWidget>

#include <array>
#include <cstddef>
#include <optional>

namespace editor {

// The picture at the window's top left: how many questions the current list holds for each
// level 1..15, one bar a level, level 15 at the top as on the game's prize ladder. A level with
// none is drawn in red, since the game cannot play such a list.
class LevelChart final : public QWidget {
    Q_OBJECT
public:
    using Counts = std::array<std::size_t, 15>;

    explicit LevelChart(QWidget* parent = nullptr);

    // Nothing while no list is current.
    void setCounts(const std::optional<Counts>& counts);
    const std::optional<Counts>& counts() const { return m_counts; }

    // "Livello 7: 12 domande", level by level.
    static QString describe(const Counts& counts);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<Counts> m_counts;
};

} // namespace editor
