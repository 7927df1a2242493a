#include "fSzRvk.h"

#include <QTabWidget>

#include "OracleSession.h"
#include "OracleQuery.h"
#include "cF1Book.h"

namespace reports {

TfrmSzRvk::TfrmSzRvk(QWidget* parent) : TfrmSzTempl(parent) {
  setObjectName("frmSzRvk");
  setWindowTitle("83-РВК. Розділи 1, 2");
  LoadSection(
      "TfrmSzRvk",
      {{"F1Params", "Загальні параметри", "Загальні параметри"},
       {"F1Rvk1", "Розділ I", "Розділ I. Склад педагогічних працівників"},
       {"F1Rvk2", "Розділ II",
        "Розділ II. Розподіл учителів, які викладають окремі предмети (уключаючи директорів "
        "закладів та їх заступників)"}});
}

void TfrmSzRvk::FillBookList(QList<TF1Book*>& list) {
  list = {Book("F1Rvk1"), Book("F1Rvk2"), Book("F1Params")};
}

bool TfrmSzRvk::IsEditCheckSkipped() {
  return Pages().tabs && Pages().tabs->currentIndex() == 0;
}

std::unique_ptr<TcDataOutputOrganizer> TfrmSzRvk::CreateEngine() {
  // The lock queries' place items only feed the lock command: their cell is never written.
  return std::make_unique<TcDataOutputOrganizer>(this, 1, ItemId(), Device(), oqSaver()->Session);
}

TfrmSzRvk* SzRvkExecute(QAction* menuItem, const QString& itemId) {
  return SzTemplExecute<TfrmSzRvk>(menuItem, itemId);
}

} // namespace reports
