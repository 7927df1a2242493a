#include "cDBCheckListBoxAdv.h"

#include <QPainter>
#include <QStyledItemDelegate>

#include "Fields.h"
#include "OracleDataSet.h"

namespace controls {

namespace {

constexpr int kHeaderRole = Qt::UserRole + 1;
// The tick an item was last known to hold: a change of its flags or text (the window made
// read-only or editable again) is no tick of the user's.
constexpr int kTickRole = Qt::UserRole + 2;

// Items of a group stand 5 pixels in from their header.
class IndentDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem shifted(option);
    if (!index.data(kHeaderRole).toBool()) shifted.rect.adjust(5, 0, 0, 0);
    QStyledItemDelegate::paint(painter, shifted, index);
  }
};

} // namespace

TDBCheckListBoxAdv::TDBCheckListBoxAdv(QWidget* parent) : QListWidget(parent) {
  setItemDelegate(new IndentDelegate(this));
  connect(this, &QListWidget::itemChanged, this, &TDBCheckListBoxAdv::itemTicked);
}

void TDBCheckListBoxAdv::SetDataSetMaster(ora::TOracleDataSet* dataSet) {
  master_ = dataSet;
  if (loaded_) LoadItems();
}

void TDBCheckListBoxAdv::SetDataSetDetail(ora::TOracleDataSet* dataSet) {
  detail_ = dataSet;
  if (loaded_) LoadItems();
}

void TDBCheckListBoxAdv::followMaster() {
  // The detail's variables that name a master field take its value, as a detail dataset
  // linked to its master does.
  for (const QString& name : detail_->Names())
    if (const ora::TField* field = master_->FindField(name))
      detail_->SetVariable(name, field->Value());
  detail_->Close();
  detail_->Open();
}

void TDBCheckListBoxAdv::LoadItems() {
  if (!master_ || !detail_ || !DataSetSource || MasterNameField.isEmpty() ||
      DetailIDField.isEmpty() || DetailNameField.isEmpty() || DetailGroupField.isEmpty() ||
      SourceResultField.isEmpty())
    return;
  settingTicks_ = true;
  clear();
  items_.clear();
  groupBounds_ = {-1};
  if (loaded_) {
    master_->Close();
    detail_->Close();
    DataSetSource->Close();
  }
  loaded_ = false;
  if (!master_->Active()) master_->Open();
  if (!DataSetSource->Active()) DataSetSource->Open();
  for (master_->First(); !master_->Eof(); master_->Next()) {
    auto* header = new QListWidgetItem("     " + master_->FieldByName(MasterNameField)->AsString());
    QFont bold = header->font();
    bold.setBold(true);
    header->setFont(bold);
    header->setData(kHeaderRole, true);
    header->setFlags(Qt::ItemIsEnabled);
    addItem(header);
    items_ << TDataItem{-1, 0, false};
    followMaster();
    for (detail_->First(); !detail_->Eof(); detail_->Next()) {
      TDataItem data;
      data.id = int(detail_->FieldByName(DetailIDField)->AsInteger());
      data.subgroup = int(detail_->FieldByName(DetailGroupField)->AsInteger());
      if (!IsNeedAddInfoField.isEmpty())
        data.needsAddInfo = detail_->FieldByName(IsNeedAddInfoField)->AsInteger() == 1;
      auto* item = new QListWidgetItem(detail_->FieldByName(DetailNameField)->AsString());
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
      item->setCheckState(locateSource(data.id) ? Qt::Checked : Qt::Unchecked);
      item->setData(kTickRole, int(item->checkState()));
      addItem(item);
      items_ << data;
    }
    groupBounds_ << count() - 1;
  }
  loaded_ = true;
  settingTicks_ = false;
}

void TDBCheckListBoxAdv::CloseDataSets() {
  if (!loaded_) return;
  if (master_) master_->Close();
  if (detail_) detail_->Close();
  if (DataSetSource) DataSetSource->Close();
  loaded_ = false;
}

int TDBCheckListBoxAdv::GetSelectedID() const {
  const int index = currentRow();
  if (index < 0 || index >= items_.size()) return -1;
  return items_.at(index).id;
}

bool TDBCheckListBoxAdv::IsHeader(int index) const {
  return index >= 0 && index < count() && item(index)->data(kHeaderRole).toBool();
}

const TDataItem* TDBCheckListBoxAdv::ItemData(int index) const {
  if (index < 0 || index >= items_.size() || IsHeader(index)) return nullptr;
  return &items_.at(index);
}

bool TDBCheckListBoxAdv::locateSource(int id) const {
  return DataSetSource->Active() && !DataSetSource->IsEmpty() &&
         DataSetSource->Locate(SourceResultField, {id});
}

void TDBCheckListBoxAdv::setChecked(int index, bool checked) {
  settingTicks_ = true;
  item(index)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
  item(index)->setData(kTickRole, int(item(index)->checkState()));
  settingTicks_ = false;
}

void TDBCheckListBoxAdv::itemTicked(QListWidgetItem* changed) {
  if (settingTicks_ || !loaded_) return;
  if (changed->data(kTickRole).toInt() == int(changed->checkState())) return;
  settingTicks_ = true;
  changed->setData(kTickRole, int(changed->checkState()));
  settingTicks_ = false;
  const int index = row(changed);
  if (!IsHeader(index)) ClickCheck(index);
}

void TDBCheckListBoxAdv::ClickCheck(int index) {
  const TDataItem data = items_.at(index);
  if (item(index)->checkState() == Qt::Checked) {
    if (groupBounds_.size() > 1) {
      if (data.needsAddInfo && !IsNeedAddInfoField.isEmpty() && OnIsNeedAddInfo) {
        bool canCheck = true;
        OnIsNeedAddInfo(this, canCheck);
        lastAddInfoAnswer_ = canCheck;
        if (!canCheck) {
          setChecked(index, false);
          return;
        }
      }
      // The group runs from the item after its header's bound to its own bound.
      int first = 0, last = count() - 1;
      for (int g = 1; g < groupBounds_.size(); ++g)
        if (index <= groupBounds_[g]) {
          first = groupBounds_[g - 1] + 1;
          last = groupBounds_[g];
          break;
        }
      for (int other = first; other <= last; ++other) {
        if (other == index || IsHeader(other) || item(other)->checkState() != Qt::Checked)
          continue;
        if (items_.at(other).subgroup != data.subgroup) continue;
        setChecked(other, false);
        if (locateSource(items_.at(other).id)) DataSetSource->Delete();
      }
    }
    if (!locateSource(data.id)) {
      DataSetSource->Append();
      DataSetSource->FieldByName(SourceResultField)->SetValue(data.id);
      DataSetSource->Post();
    }
  } else if (locateSource(data.id)) {
    DataSetSource->Delete();
  }
}

} // namespace controls
