#include "cCLOBParser.h"

#include <QRegularExpression>

#include "Fields.h"
#include "OraErrors.h"
#include "OracleDataSet.h"
#include "cExceptions.h"

namespace checks {

namespace {

// The findings of each level asked for, in the order they were written, at most row_limit
// of each (the caller asks for RowLimit - 1).
const char* kJournalSQL =
    "select j.ACTION_JOURNAL_ID, j.ACTION_ID, j.MSG_LEVEL, j.DATA_ERROR, j.KEY_ID, "
    "j.ANKETA_TYPE\n"
    "  from ((select aj.action_journal_id, aj.action_id, aj.msg_level, aj.data_error,\n"
    "                aj.key_id, aj.anketa_type\n"
    "           from action_journal aj\n"
    "          where aj.action_id = :id_action and aj.msg_level = 1\n"
    "            and cast(:level_mask as integer) & 1 <> 0\n"
    "          order by aj.action_journal_id limit cast(:row_limit as integer))\n"
    "        union all\n"
    "        (select aj.action_journal_id, aj.action_id, aj.msg_level, aj.data_error,\n"
    "                aj.key_id, aj.anketa_type\n"
    "           from action_journal aj\n"
    "          where aj.action_id = :id_action and aj.msg_level = 2\n"
    "            and cast(:level_mask as integer) & 2 <> 0\n"
    "          order by aj.action_journal_id limit cast(:row_limit as integer))\n"
    "        union all\n"
    "        (select aj.action_journal_id, aj.action_id, aj.msg_level, aj.data_error,\n"
    "                aj.key_id, aj.anketa_type\n"
    "           from action_journal aj\n"
    "          where aj.action_id = :id_action and aj.msg_level = 3\n"
    "            and cast(:level_mask as integer) & 4 <> 0\n"
    "          order by aj.action_journal_id limit cast(:row_limit as integer))) j\n"
    " order by j.MSG_LEVEL, j.ACTION_JOURNAL_ID";

const char* kOutSQL = " select %1 \n  from dual \n where 1 = 0";

bool isLob(const ora::TField* field) {
  return field->DataType == ora::FieldType::Blob || field->DataType == ora::FieldType::Memo;
}

// A typed empty column, so that the value copied from the journal keeps its kind.
QString emptyColumn(const ora::TField* field) {
  switch (field->DataType) {
    case ora::FieldType::Integer:
    case ora::FieldType::LargeInt:
    case ora::FieldType::Float:
      return "cast(null as numeric) " + field->FieldName;
    case ora::FieldType::Date:
    case ora::FieldType::DateTime:
      return "cast(null as timestamp(0)) " + field->FieldName;
    default:
      return "cast(null as varchar(4000)) " + field->FieldName;
  }
}

// The pair name that the mapping gives a column ("" when the column is not mapped).
QString mappedName(const QStringList& mapping, const QString& column) {
  for (const QString& line : mapping) {
    const qsizetype equals = line.indexOf('=');
    const QString name = equals < 0 ? line : line.left(equals);
    if (name.compare(column, Qt::CaseInsensitive) == 0)
      return equals < 0 ? QString() : line.mid(equals + 1);
  }
  return {};
}

} // namespace

TCLOBParser::TCLOBParser(int rowLimit) : rowLimit_(rowLimit) {
  TAVN_DEVELOPER_CHECK(rowLimit >= 1, "TCLOBParser: межа рядків має бути не менше 1");
  journal_ = std::make_unique<ora::TOracleDataSet>();
  journal_->SQL = QStringList{kJournalSQL};
  journal_->ReadOnly = true;
}

TCLOBParser::~TCLOBParser() = default;

TPairs TCLOBParser::SplitPairs(const QString& text) {
  TPairs pairs;
  QString part;
  bool any = false;
  const auto addPart = [&] {
    const qsizetype equals = part.indexOf('=');
    if (equals < 0)
      pairs.append({part, QString()});
    else
      pairs.append({part.left(equals), part.mid(equals + 1)});
    part.clear();
  };
  for (qsizetype i = 0; i < text.size(); ++i) {
    any = true;
    if (text.at(i) != '|') {
      part += text.at(i);
    } else if (i + 1 < text.size() && text.at(i + 1) == '|') {
      part += '|';
      ++i;
    } else {
      addPart();
    }
  }
  if (any) addPart();
  return pairs;
}

void TCLOBParser::prepareOutDataSet(ora::TOracleDataSet* out) {
  if (!out->Active()) out->Open();
  const QString sql = out->SQL.join('\n');
  static const QRegularExpression columnList(
      R"(\bselect\b(.*?)\bfrom\b)",
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  const QRegularExpressionMatch match = columnList.match(sql);
  TAVN_DEVELOPER_CHECK(match.hasMatch(), "TCLOBParser: у запиті протоколу немає select … from");
  QString columns = match.captured(1).trimmed();
  // The journal's columns that the protocol lacks are added to it, so that every finding
  // keeps its key, kind and level.
  const QList<ora::TField*> fields = journal_->Fields();
  for (auto it = fields.crbegin(); it != fields.crend(); ++it)
    if (!isLob(*it) && !out->FindField((*it)->FieldName)) columns += ", " + emptyColumn(*it);
  out->Close();
  out->SQL = QStringList{QString(kOutSQL).arg(columns)};
  out->Open();
}

void TCLOBParser::Execute(int actionId, ora::TOracleDataSet* out, int levelMask,
                          const QStringList& mapping) {
  if (mapping.isEmpty() || !out || actionId < 1) return;
  journal_->Session = out->Session;
  journal_->Close();
  journal_->DeleteVariables();
  journal_->DeclareVariable("ID_ACTION", ora::VarType::Integer);
  journal_->DeclareVariable("LEVEL_MASK", ora::VarType::Integer);
  journal_->DeclareVariable("ROW_LIMIT", ora::VarType::Integer);
  journal_->SetVariable("ID_ACTION", actionId);
  journal_->SetVariable("LEVEL_MASK", levelMask);
  journal_->SetVariable("ROW_LIMIT", rowLimit_ - 1);
  journal_->Open();
  const ora::TField* dataError = journal_->FindField("DATA_ERROR");
  if (!dataError || !isLob(dataError)) return;
  prepareOutDataSet(out);
  {
    ora::TOracleDataSet::ControlsGuard quiet(out);
    for (journal_->First(); !journal_->Eof(); journal_->Next())
      InfillOutDataset(out, mapping, SplitPairs(journal_->FieldByName("DATA_ERROR")->AsString()));
  }
  if (ora::TField* key = out->FindField("KEY_ID"); key && !out->IsEmpty() && !key->IsNull())
    if (ora::TField* comment = out->FindField("CHECK_COMMENT"))
      comment->DisplayLabel += " (щоб відкрити відповідну анкету, двічі клацніть рядок)";
}

void TCLOBParser::InfillOutDataset(ora::TOracleDataSet* out, const QStringList& mapping,
                                   const TPairs& pairs) {
  TAVN_DEVELOPER_CHECK(out && out->Active(),
                       "TCLOBParser.InfillOutDataset: Датасет ADataset закрыт и не может "
                       "быть заполнен");
  TAVN_DEVELOPER_CHECK(journal_->Active(),
                       "TCLOBParser.InfillOutDataset: Датасет FDataSet закрыт и не может "
                       "быть заполнен");
  // A blank beside the "=" that ends a name would file the value under another name.
  for (const auto& pair : pairs)
    TAVN_DEVELOPER_CHECK(!pair.first.endsWith(' ') && !pair.second.startsWith(' '),
                         "Розробнику! F1; TStrings.Values: \"There should be no spaces present "
                         "before or after the equal sign\"");
  out->Append();
  for (ora::TField* field : out->Fields()) {
    if (const ora::TField* source = journal_->FindField(field->FieldName)) {
      field->SetValue(source->Value());
      continue;
    }
    const QString name = mappedName(mapping, field->FieldName);
    if (name.isEmpty()) continue;
    for (const auto& pair : pairs) {
      if (pair.first.compare(name, Qt::CaseInsensitive) != 0) continue;
      if (!pair.second.isEmpty()) {
        try {
          field->SetValue(pair.second);
        } catch (const ora::EConvertError&) {
          // A value of the wrong kind leaves the column empty rather than the row missing.
        }
      }
      break;
    }
  }
  out->Post();
}

} // namespace checks
