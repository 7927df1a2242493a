// TDBCheckListBoxAdv: a check list grouped under headers. The headers are the records of a
// master dataset, the items of each header the records of a detail dataset that follows the
// master (its variables named after master fields take the master's values), and the ticked
// items are the records of a source dataset whose result field holds the item's id. Within a
// group at most one item of each subgroup is ticked: ticking one unticks the others of its
// subgroup. The source dataset keeps the changes in its cache; the window saves them.
#pragma once

#include <functional>

#include <QList>
#include <QListWidget>
#include <QString>

namespace ora {
class TOracleDataSet;
} // namespace ora

namespace controls {

// What an item of the list stands for.
struct TDataItem {
  int id = 0;
  int subgroup = 0;
  bool needsAddInfo = false;
};

// Asked before an item that needs additional information is ticked; canCheck false refuses.
using TIsNeedAddInfoEvent = std::function<void(QObject* sender, bool& canCheck)>;

class TDBCheckListBoxAdv : public QListWidget {
  Q_OBJECT

 public:
  explicit TDBCheckListBoxAdv(QWidget* parent = nullptr);

  ora::TOracleDataSet* DataSetMaster() const { return master_; }
  void SetDataSetMaster(ora::TOracleDataSet* dataSet);
  ora::TOracleDataSet* DataSetDetail() const { return detail_; }
  void SetDataSetDetail(ora::TOracleDataSet* dataSet);
  ora::TOracleDataSet* DataSetSource = nullptr;

  QString MasterNameField;
  QString DetailIDField;
  QString DetailNameField;
  QString DetailGroupField;
  QString SourceResultField;
  QString IsNeedAddInfoField;
  TIsNeedAddInfoEvent OnIsNeedAddInfo;

  // Rebuilds the list from the datasets (nothing while any of them or of the fields but
  // IsNeedAddInfoField is unset).
  void LoadItems();
  // Closes the three datasets of a loaded list; the list then counts as not loaded.
  void CloseDataSets();
  bool Loaded() const { return loaded_; }
  // The id of the current item; -1 on a header or without one.
  int GetSelectedID() const;

  bool IsHeader(int index) const;
  const TDataItem* ItemData(int index) const;
  // The item's index of the last item of each group, after the index before the first header.
  const QList<int>& GroupBounds() const { return groupBounds_; }
  // The last answer of the additional-information question.
  bool LastAddInfoAnswer() const { return lastAddInfoAnswer_; }

 protected:
  // A tick changed by the user: the subgroup rule and the source records.
  virtual void ClickCheck(int index);

 private:
  void itemTicked(QListWidgetItem* item);
  void setChecked(int index, bool checked);
  bool locateSource(int id) const;
  void followMaster();

  ora::TOracleDataSet* master_ = nullptr;
  ora::TOracleDataSet* detail_ = nullptr;
  bool loaded_ = false;
  bool settingTicks_ = false;
  bool lastAddInfoAnswer_ = true;
  QList<int> groupBounds_;
  QList<TDataItem> items_;  // one per list item; headers keep id -1
};

} // namespace controls
