#include "cOraLoaderDataSet.h"

#include "OracleDataSet.h"

namespace tavn::exchange {

namespace {

TFieldType fromLayer(ora::FieldType type) {
  switch (type) {
    case ora::FieldType::Integer:
    case ora::FieldType::LargeInt: return TFieldType::Integer;
    case ora::FieldType::Float: return TFieldType::Float;
    case ora::FieldType::Date:
    case ora::FieldType::DateTime: return TFieldType::DateTime;
    case ora::FieldType::Blob: return TFieldType::Blob;
    case ora::FieldType::Memo: return TFieldType::Memo;
    default: return TFieldType::String;
  }
}

} // namespace

TOraLoaderDataSet::TOraLoaderDataSet(ora::TOracleSession* session, const QString& select)
    : ds_(std::make_unique<ora::TOracleDataSet>()) {
  ds_->Session = session;
  ds_->SQL = QStringList{select};
  ds_->CachedUpdates = false;
  ds_->CommitOnPost = false; // rows stay in the run's transaction until it ends
  ds_->ReadOnly = false;
}

TOraLoaderDataSet::~TOraLoaderDataSet() = default;

void TOraLoaderDataSet::Open() {
  ds_->Open();
  fields_.clear();
  for (const ora::TField* f : ds_->Fields())
    fields_.push_back({f->FieldName, fromLayer(f->DataType)});
}
void TOraLoaderDataSet::Close() {
  ds_->Close();
}
bool TOraLoaderDataSet::Active() const {
  return ds_->Active();
}
bool TOraLoaderDataSet::Eof() const {
  return ds_->Eof();
}
void TOraLoaderDataSet::Next() {
  ds_->Next();
}
void TOraLoaderDataSet::First() {
  ds_->First();
}
QVariant TOraLoaderDataSet::Value(int field) const {
  return ds_->Fields().at(field)->Value();
}
void TOraLoaderDataSet::Append() {
  ds_->Append();
}
void TOraLoaderDataSet::SetValue(int field, const QVariant& value) {
  ds_->Fields().at(field)->SetValue(value);
}
void TOraLoaderDataSet::Post() {
  ds_->Post();
}

} // namespace tavn::exchange
