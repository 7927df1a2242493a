// What a user cannot read in a window as it is shown: a label, a check box, a button, a group
// or tab title cut short by its width; a grid column narrower than its title (a title may wrap
// over the lines its header has room for), its footer or the values it shows. Each finding
// names the widget, the text and the width it needs against the width it has.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace tavn::test {

QStringList elidedTexts(QWidget* window);

} // namespace tavn::test
