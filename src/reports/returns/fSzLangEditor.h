// TfrmSzLangEditor: "Рядки звіту …", the rows of one part of the languages and profiles
// dictionary of a report item: which languages, subjects or profiles fill the rows of its
// section, in order. The grid edits a working copy; "Зберегти зміни" brings the stored rows
// into line with it in one transaction, against the versions read: the rows' own and the
// item's. Only the item's school edits them, while the item is not accepted or refused.
#pragma once

#include <memory>

#include <QHash>
#include <QVector>

#include "TPGNCon.h"

class QAction;
class QLabel;

namespace reports {

class TItem;

class TfrmSzLangEditor : public grids::TfrmTemplGNCon {
  Q_OBJECT

 public:
  explicit TfrmSzLangEditor(QWidget* parent = nullptr);
  ~TfrmSzLangEditor() override;

  ora::TOracleDataSetEx* odsFictiv() const { return odsFictiv_.get(); }
  forms::TTBItem* biEdit() const { return biEdit_; }
  forms::TTBItem* biFillDefault() const { return biFillDefault_; }
  QLabel* lblMaxRowCount() const { return lblMaxRowCount_; }
  QString ItemId() const { return itemId_; }
  int PartId() const { return partId_; }

  // Reads the part and the item's rows; asks to fill the defaults when there are none.
  void Initialize(const QString& itemId, int partId, const QString& partCaption);

  void AddRow();
  void EditRow();
  void FillDefaults();
  bool isSaveChanges() override;
  // "Оновити дані": the rows and the item's version read anew.
  void RefreshData() override;
  bool CloseQueryYes() override;
  void RefreshItemsState() override;
  void UpdateButtonsVisibility() override;
  void FormCreate() override;
  void FormActivate() override;

 private:
  struct StoredRow {
    QString langId;
    int disciplineId = 0;
    int orderId = 0;
    QString version;
  };
  bool askEntry(int& id);
  void readStored();
  void reopenCopy();
  void appendEntry(int id);

  std::unique_ptr<ora::TOracleDataSetEx> odsFictiv_;
  std::unique_ptr<TItem> item_;
  QString itemId_;
  int partId_ = -1;
  int itemState_ = 0;
  QStringList choiceLines_;
  QString title_;
  QString defaultSql_;
  int maxRowCount_ = 0;
  QHash<int, QString> names_;
  QVector<StoredRow> stored_;
  QString itemVersion_;
  bool asking_ = false;
  bool filling_ = false;
  int pendingId_ = 0;
  forms::TTBItem* biEdit_;
  forms::TTBItem* biFillDefault_;
  QLabel* lblMaxRowCount_;
};

// Opens a new editor of the item's part (the caption names it) as an MDI child; a failure
// frees the window and passes on.
TfrmSzLangEditor* SzLangEditorExecute(const QString& itemId, int partId,
                                      const QString& partCaption, QAction* item);

} // namespace reports
