/*
 * Passes standard icons through from Fusion, except the two tool bar extension arrows, which are
 * handed out unmade.
 */
#include "platform/ui/program_style.h"

#include "platform/ui/deferred_icon.h"

#include <QPointer>
#include <QStyleFactory>

ProgramStyle::ProgramStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

QIcon ProgramStyle::standardIcon(StandardPixmap which, const QStyleOption* option,
                                 const QWidget* widget) const {
    if (which == SP_ToolBarHorizontalExtensionButton ||
        which == SP_ToolBarVerticalExtensionButton) {
        // The icon may outlive the style, so Fusion is held weakly and an empty icon stands in
        // once it is gone. The option and widget are not captured, as they may not last until the
        // drawing.
        return deferredIcon([fusion = QPointer<const QStyle>(baseStyle()), which] {
            return fusion ? fusion->standardIcon(which) : QIcon();
        });
    }
    return QProxyStyle::standardIcon(which, option, widget);
}
