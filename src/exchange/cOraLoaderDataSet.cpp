#include "cOraLoaderDataSet.h"

#include "OracleDataSet.h"
#include "uLoaderTypes.h"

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
    : session_(session), select_(select) {}

TOraLoaderDataSet::~TOraLoaderDataSet() = default;

void TOraLoaderDataSet::Open() {
  if (!read_) {
    ora::TOracleDataSet ds;
    ds.Session = session_;
    ds.SQL = QStringList{select_};
    ds.ReadOnly = true;
    ds.Open();
    fields_.clear();
    const QList<ora::TField*> fields = ds.Fields();
    for (const ora::TField* f : fields) fields_.push_back({f->FieldName, fromLayer(f->DataType)});
    rows_.clear();
    for (; !ds.Eof(); ds.Next()) {
      QVariantList row;
      row.reserve(fields.size());
      for (const ora::TField* f : fields) row.append(f->Value());
      rows_.push_back(std::move(row));
    }
    ds.Close();
    read_ = true;
  }
  TMemoryLoaderDataSet::Open();
}

void TOraLoaderDataSet::DeleteAll() {
  if (!rows_.empty())
    throw ELoaderError(QStringLiteral("Рядки бази даних завантажувач не видаляє: вибірка <%1> "
                                      "містить %2 рядків.")
                           .arg(select_.trimmed())
                           .arg(rows_.size()));
}

void TOraLoaderDataSet::PostAppended(const QVariantList& values) {
  if (WriteAppended) WriteAppended(fields_, values);
}

} // namespace tavn::exchange
