#include "uDBDateEdit.h"

#include <QDate>
#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>

#include "Fields.h"
#include "Klarn.h"
#include "OracleDataSet.h"
#include "uForms.h"
#include "uRealizeMainFormInterfaces.h"

namespace {

const QString kDateFormat = QStringLiteral("dd.MM.yyyy");

bool editing(const ora::TOracleDataSet* ds) {
  return ds->state() == ora::TOracleDataSet::dsEdit ||
         ds->state() == ora::TOracleDataSet::dsInsert;
}

} // namespace

void BindDateEdit(QLineEdit* edit, ora::TOracleDataSet* dataSet, const QString& field,
                  const TDateEditOptions& options) {
  BindControlToField(edit, dataSet, field);
  edit->setPlaceholderText(QStringLiteral("дд.мм.рррр"));
  // The window's dataset may be freed before the edit.
  const QPointer<ora::TOracleDataSet> guarded(dataSet);
  const bool follow = options.followWhileFocused;
  // always: shows the field's date even over what the user is typing.
  auto show = [edit, guarded, field, follow](bool always) {
    if (!always && !follow && edit->hasFocus() && !edit->text().isEmpty()) return;
    const QSignalBlocker quiet(edit);
    ora::TField* f =
        guarded && guarded->Active() && !guarded->IsEmpty() ? guarded->FindField(field) : nullptr;
    edit->setText(!f || f->IsNull() ? QString() : f->AsDate().toString(kDateFormat));
  };
  auto follows = [show] { show(false); };
  QObject::connect(dataSet, &ora::TOracleDataSet::CurrentChanged, edit, follows);
  QObject::connect(dataSet, &ora::TOracleDataSet::DataSetReset, edit, follows);
  QObject::connect(dataSet, &ora::TOracleDataSet::FieldChanged, edit,
                   [follows, field](ora::TField* f) {
                     if (f && f->FieldName.compare(field, Qt::CaseInsensitive) == 0) follows();
                   });
  if (follow) {
    QObject::connect(dataSet, &ora::TOracleDataSet::RecordChanged, edit, follows);
    QObject::connect(dataSet, &ora::TOracleDataSet::StateChanged, edit, follows);
  }
  QObject::connect(edit, &QLineEdit::editingFinished, edit, [edit, guarded, field, show, options] {
    ora::TOracleDataSet* ds = guarded;
    if (!ds || edit->isReadOnly() || !ds->Active()) return;
    if (options.mayWrite && !options.mayWrite()) return;
    const bool hasRow = !ds->IsEmpty();
    if (!hasRow && options.ignoreWithoutRow) return;
    ora::TField* f = ds->FindField(field);
    if (!f) return;
    const QString text = edit->text().trimmed();
    QDate date;
    if (!text.isEmpty()) {
      date = QDate::fromString(text, kDateFormat);
      if (!date.isValid()) {
        klarn::MessageDlg(options.invalidMessage.arg(text), klarn::mtError, {klarn::mbOK});
        if (options.revertInvalidText) show(true);
        return;
      }
    }
    // Nothing typed makes no row; the date the row holds already changes nothing.
    if (!hasRow || f->IsNull()) {
      if (!date.isValid()) return;
    } else if (date.isValid() && f->AsDate() == date) {
      return;
    }
    try {
      using TRowEdit = TDateEditOptions::TRowEdit;
      if (options.rowEdit != TRowEdit::DataSetDecides && !editing(ds)) {
        if (!hasRow && options.rowEdit == TRowEdit::EditOrAppend)
          ds->Append();
        else
          ds->Edit();
      }
      f->SetValue(date.isValid() ? QVariant(date) : QVariant());
    } catch (const std::exception& e) {
      show(true);
      forms::HandleApplicationException(edit, e);
    }
  });
  show(true);
}
