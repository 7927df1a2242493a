#include "fSzTemplLang.h"

#include "Klarn.h"
#include "OracleQuery.h"
#include "cExceptions.h"
#include "cF1Book.h"
#include "fSLC.h"
#include "uOracleDOA.h"
#include "uSzHelp.h"
#include "uTavnUtils.h"

namespace reports {

void TfrmSzTemplLang::InitializeForm() {
  forms::TSLCItem* schoolCell = nullptr;
  if (auto* sql = findChild<forms::TSLContainer*>("slcSQL"))
    schoolCell = sql->FindItem("school_disable_cell");
  TAVN_DEVELOPER_CHECK(schoolCell, "Вилучено запис school_disable_cell, \r\nщо відповідає за "
                                   "доступність коду мови в школі/районо\r\n");
  // The query gives a row outside a school: the code cells open there.
  if (shell::IsNotSchool()) schoolCell->Strings = QStringList{"select 1 val from dual"};
  TfrmSzTempl::InitializeForm();
  // A value stored for a line the dictionary no longer has leaves its cell empty and locked.
  Engine()->Tolerance = 1;
  CheckDictLangFilling(LangPartsNumbers(), oqSaver()->Session);
}

void TfrmSzTemplLang::CheckDictLangFilling(const QString& langPartsNumbers,
                                           ora::TOracleSession* session) {
  if (shell::IsNotSchool()) return;
  const QString missing =
      OraQueryGetValue("select pck_znz.check_dict_lang_filling(:A_LANG_PARTS_NUMBERS) as RES "
                       "from dual",
                       {"RES"}, session, {langPartsNumbers}, {"A_LANG_PARTS_NUMBERS"})
          .toString();
  if (missing.isEmpty()) return;
  klarn::MessageDlg("У довіднику \"Адміністрування|Довідники|Звіти|Мовність і Профільність\"\r\n"
                    "не заповнено такі розділи: " +
                        missing + "." + "\r\n" +
                        "Відповідні діапазони на формі будуть заблоковані, поки ви не заповните "
                        "довідник.",
                    klarn::mtWarning, {klarn::mbOK});
}

// ---- section II, part 1 ----

TfrmSzZnz2p1::TfrmSzZnz2p1(QWidget* parent) : TfrmSzTemplLang(parent) {
  setObjectName("frmSzZnz2p1");
  setWindowTitle("ЗНЗ-1. Розділ 2 (частина 1). Мова навчання та іноземні мови");
  LoadSection(
      "TfrmSzZnz2p1",
      {{"F1Main", {}, "Розділ II. Мова навчання та іноземні мови (частина 1)"}});
}

void TfrmSzZnz2p1::FillBookList(QList<TF1Book*>& list) { list = {Book("F1Main")}; }

void TfrmSzZnz2p1::InitializeForm() {
  TfrmSzTemplLang::InitializeForm();
  if (Editable()) return;
  // The help follows the selected cell also while the item is only looked at.
  connect(Book("F1Main"), &TF1Book::SelChange, this, [this] {
    if (Help()) Help()->CellChanged();
  });
}

// ---- section II, part 2 ----

TfrmSzZnz2p2::TfrmSzZnz2p2(QWidget* parent) : TfrmSzTemplLang(parent) {
  setObjectName("frmSzZnz2p2");
  setWindowTitle("ЗНЗ-1. Розділ 2 (частина 2). Мова навчання та іноземні мови");
  LoadSection(
      "TfrmSzZnz2p2",
      {{"F1Main", {}, "Розділ II. Мова навчання та іноземні мови (частина 2)"}});
}

void TfrmSzZnz2p2::FillBookList(QList<TF1Book*>& list) { list = {Book("F1Main")}; }

// ---- section III ----

TfrmSzZnz3::TfrmSzZnz3(QWidget* parent) : TfrmSzTemplLang(parent) {
  setObjectName("frmSzZnz3");
  setWindowTitle("ЗНЗ-1. Розділ 3. Розподіл учнів за профілем навчання та поглибленим вивченням "
                 "предметів");
  LoadSection("TfrmSzZnz3",
                         {{"F1Main", {},
                           "Розділ III. Розподіл учнів за профілем навчання та поглибленим "
                           "вивченням предметів"}});
}

void TfrmSzZnz3::FillBookList(QList<TF1Book*>& list) { list = {Book("F1Main")}; }

TfrmSzZnz2p1* SzZnz2p1Execute(QAction* menuItem, const QString& itemId) {
  return SzTemplExecute<TfrmSzZnz2p1>(menuItem, itemId);
}
TfrmSzZnz2p2* SzZnz2p2Execute(QAction* menuItem, const QString& itemId) {
  return SzTemplExecute<TfrmSzZnz2p2>(menuItem, itemId);
}
TfrmSzZnz3* SzZnz3Execute(QAction* menuItem, const QString& itemId) {
  return SzTemplExecute<TfrmSzZnz3>(menuItem, itemId);
}

} // namespace reports
