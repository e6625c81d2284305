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

    // The level the list box is filtered to (0: none), said in the chart's title.
    void setShownLevel(int level);
    int shownLevel() const { return m_shownLevel; }
    // The level whose row holds `y`, 0 for none.
    int levelAt(qreal y) const;

Q_SIGNALS:
    // A click on a level's row.
    void levelClicked(int level);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    struct Rows {
        QRectF area;
        qreal top;
        qreal height;
    };
    Rows rows() const;

    std::optional<Counts> m_counts;
    int m_shownLevel = 0;
};

} // namespace editor
