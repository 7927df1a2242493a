// The orders' windows made known to the main window's menu.
#pragma once

namespace orders {

// "Заголовок/Підвал наказу", "Шаблони параграфів" and "Нумератор" of the module menu.
void RegisterOrderParts();

} // namespace orders
