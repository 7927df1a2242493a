#include "uParserSQLResult.h"

#include <QRegularExpression>

#include "OraErrors.h"
#include "OracleQuery.h"
#include "cExceptions.h"
#include "cStrings.h"
#include "cVarsShared.h"
#include "uForms.h"
#include "uRealizeMainFormInterfaces.h"

namespace timetable {

namespace {

const QString kBadCell = QStringLiteral("Строка розкладу уроків сформована некоректно!");

QString leftTrimmed(const QString& text) {
  int i = 0;
  while (i < text.size() && text.at(i).isSpace()) ++i;
  return i == 0 ? text : text.mid(i);
}

// The EM part read as a number; a text that is none counts as 0.
qint64 changeBits(const QString& text) {
  bool ok = false;
  const qint64 value = text.trimmed().toLongLong(&ok);
  return ok ? value : 0;
}

} // namespace

QStringList TParserSQLResult::SplitCell(const QString& cell) {
  QStringList parts = cell.split(QLatin1Char(','));
  for (QString& part : parts) part = leftTrimmed(part);
  return parts;
}

QStringList TParserSQLResult::SplitLessons(const QString& cell) {
  QStringList lessons;
  int start = 0;
  for (int at = cell.indexOf(kMultiLessonMark); at >= 0;
       at = cell.indexOf(kMultiLessonMark, start)) {
    lessons << cell.mid(start, at - start);
    start = at + kMultiLessonSeparatorLength;
  }
  lessons << cell.mid(start);
  return lessons;
}

TParserSQLResult::TParserSQLResult(const QString& partCodes) { SetPartCodes(partCodes); }

void TParserSQLResult::SetPartCodes(const QString& codes) {
  codes_ = codes.isEmpty() ? QStringList() : codes.split(QLatin1Char(','));
  for (QString& code : codes_) code = code.trimmed();
  if (dict::TDictVarCollection* collection = forms::GetDictVarCollection()) {
    if (collection != collection_) cache_.clear();
    collection_ = collection;
  }
}

void TParserSQLResult::SetCell(const QString& cell) {
  // The parts as SplitCell cuts them.
  cell_ = cell;
  parts_.clear();
  const QChar* text = cell_.constData();
  const qsizetype size = cell_.size();
  qsizetype start = 0;
  while (true) {
    qsizetype end = start;
    while (end < size && text[end] != QLatin1Char(',')) ++end;
    qsizetype from = start;
    while (from < end && text[from].isSpace()) ++from;
    parts_.append({from, end - from});
    if (end == size) return;
    start = end + 1;
  }
}

QString TParserSQLResult::part(qsizetype index) const {
  const TPartSpan& span = parts_.at(index);
  return QString(cell_.constData() + span.from, span.size);
}

QString TParserSQLResult::GetPart(const QString& code) const {
  const int index = codes_.indexOf(code);
  if (index < 0 || index >= parts_.size()) return {};
  return part(index);
}

QString TParserSQLResult::SetPart(const QString& code, const QString& cell, int firstIndex,
                                  const QString& value) {
  QString result = cell;
  if (code.isEmpty() || codes_.size() <= firstIndex) return result;
  QStringList parts = SplitCell(cell);
  int index = codes_.indexOf(code);
  if (index < 0) return result;
  index = qMax(index, firstIndex);
  for (int j = index; j < codes_.size(); ++j) {
    if (parts.size() <= j) break;
    if (codes_.at(j) != code) continue;
    parts[j] = value;
    result = parts.join(QLatin1Char(','));
    SetChangeBits(result, qint64(1) << j, code != QLatin1String("EM"));
    parts = SplitCell(result);
  }
  return result;
}

void TParserSQLResult::SetChangeBits(QString& cell, qint64 mask, bool set) const {
  QStringList parts = SplitCell(cell);
  const int index = codes_.indexOf(QStringLiteral("EM"));
  if (index < 0 || index >= parts.size()) return;
  qint64 bits = changeBits(parts.at(index));
  bits = set ? (bits | mask) : (bits & ~mask);
  parts[index] = QString::number(bits);
  cell = parts.join(QLatin1Char(','));
}

quint8 TParserSQLResult::AnalyzeCell(const QString& cell, const QStringList& excluded,
                                     quint8* kind) {
  if (!cell.contains(QLatin1Char(',')) || cell.contains(kMultiLessonMark)) return kCellNothing;
  const int indexS = codes_.indexOf(QStringLiteral("S"));
  const int indexEM = codes_.indexOf(QStringLiteral("EM"));
  if (indexS < 0 || indexEM < 0) throw EUkrException(kBadCell);
  analysis_ = SplitCell(cell);
  iterator_ = -1;
  if (analysis_.size() <= indexS || analysis_.size() != codes_.size())
    throw EUkrException(kBadCell);
  const qint64 bits = changeBits(analysis_.at(indexEM));
  // Nothing changed: no pairs for the save to walk.
  if (bits == 0) {
    analysis_.clear();
    return kCellNothing;
  }
  const bool isNew = analysis_.at(indexS).trimmed().isEmpty();
  const QStringList read = analysis_;
  const bool isEmpty = IsEmptyExcept(cell, excluded);
  quint8 result;
  if (isNew && isEmpty) {
    if (kind) *kind = kCellInsert;
    result = kCellNothing;
  } else {
    result = isEmpty ? kCellDelete : (isNew ? kCellInsert : kCellUpdate);
  }
  analysis_.clear();
  for (int i = 0; i < read.size() && i < 63; ++i)
    if (bits & (qint64(1) << i)) analysis_ << codes_.at(i) + QLatin1Char('=') + read.at(i);
  return result;
}

bool TParserSQLResult::FirstChange(QString& code, QString& value) {
  iterator_ = -1;
  return NextChange(code, value);
}

bool TParserSQLResult::NextChange(QString& code, QString& value) {
  if (iterator_ + 1 >= analysis_.size()) {
    iterator_ = -1;
    return false;
  }
  ++iterator_;
  const QString& pair = analysis_.at(iterator_);
  const int at = pair.indexOf(QLatin1Char('='));
  code = pair.left(at);
  value = pair.mid(at + 1);
  return true;
}

bool TParserSQLResult::IsLessonPart(const QString& code) const {
  static const QStringList parts = {"S", "W", "SG", "C", "DC", "E", "SA", "SD"};
  return parts.contains(code);
}

QString TParserSQLResult::GetDictionaryName(const QString& code) {
  if (code == QLatin1String("SG")) return QStringLiteral("STUDY_GROUP");
  if (code == QLatin1String("C")) return QStringLiteral("CABINET");
  if (code == QLatin1String("DC") || code == QLatin1String("SD"))
    return QStringLiteral("ALL_DISCIPLINE");
  if (code == QLatin1String("E")) return QStringLiteral("EMPLOYEE_PIB");
  if (code == QLatin1String("SA")) return QStringLiteral("SUBST_ACTION");
  return {};
}

const TStrings* TParserSQLResult::GetDictionaryStrings(const QString& dictionary) {
  if (!collection_) return nullptr;
  const QString name = dictionary.toUpper();
  // The collection keeps its lists and refills them in place when a dictionary changes, so a
  // cached pointer stays good; asking the collection again gives it the chance to refill.
  const TStrings* list = &LoadDictionaryStrings(collection_, name);
  cache_[name] = list;
  return list;
}

int TParserSQLResult::GetDictionaryKind(const QString& dictionary) {
  if (!collection_) return 0;
  return collection_->GetDictionaryKind(dictionary);
}

QString TParserSQLResult::GetDictionaryText(const QString& dictionary, const QString& id) {
  const TStrings* list = GetDictionaryStrings(dictionary);
  if (!list) return {};
  int index = -1;
  switch (GetDictionaryKind(dictionary)) {
    case dict::kIntegerIds: {
      bool ok = false;
      const int value = id.trimmed().toInt(&ok);
      index = IndexOfIntID(*list, ok ? value : -1);
      break;
    }
    case dict::kRecordKeys:
      index = IndexOfKey(*list, id);
      break;
    default:
      break;
  }
  return index >= 0 ? list->Strings(index) : QString();
}

void TParserSQLResult::FormatCellForDisplay(const QString& dictionary, const QString& value,
                                            QString& result, int piece) {
  if (dictionary.isEmpty()) {
    result = value;
    return;
  }
  if (value.isEmpty()) return;
  result.clear();
  const QStringList pieces = value.split(QLatin1Char(';'));
  for (int i = 0; i < pieces.size(); ++i) {
    if (piece != -1 && piece != i) continue;
    result += GetDictionaryText(dictionary, pieces.at(i));
    if (piece == -1 && i + 1 < pieces.size()) result += QLatin1Char('\\');
  }
}

QString TParserSQLResult::GetPartText(const QString& code) {
  const int index = codes_.indexOf(code.left(2));
  if (index < 0 || index >= parts_.size()) return {};
  QString result;
  FormatCellForDisplay(GetDictionaryName(code), part(index), result, -1);
  return result;
}

bool TParserSQLResult::IsEmptyExcept(const QString& cell, const QStringList& excluded) {
  if (cell.isEmpty()) return true;
  SetCell(cell);
  for (const QString& code : codes_)
    if (!excluded.contains(code) && !GetPart(code).isEmpty()) return false;
  return true;
}

QString TParserSQLResult::GetPartValues(const QString& cell, const QString& codes) const {
  if (cell.isEmpty() || codes.isEmpty()) return {};
  QStringList values;
  for (const QString& code : codes.split(QLatin1Char(',')))
    if (codes_.contains(code.trimmed())) values << GetPart(code.trimmed());
  return values.join(QLatin1Char(','));
}

QString TParserSQLResult::ReplacePlaceholders(const QString& text, const QStringList& values) {
  QString result = text;
  for (int n = 0; n < values.size(); ++n)
    result.replace(QLatin1Char('%') + QString::number(n), values.at(n), Qt::CaseInsensitive);
  return result;
}

QString TParserSQLResult::FormatMessageText(const QString& format, const QStringList& items) {
  QStringList values;
  for (const QString& item : items) {
    const QString text = GetPartText(item);
    if (!text.isEmpty())
      values << text;
    else if (IsLessonPart(item))
      values << QStringLiteral("---");
    else
      values << item;
  }
  return ReplacePlaceholders(format, values);
}

void TParserSQLResult::SetMessage(const QString& format, const QStringList& codes) {
  messageFormat_ = format;
  messageCodes_ = codes;
}

QString TParserSQLResult::GetMessage() {
  if (messageFormat_.isEmpty()) return {};
  return FormatMessageText(messageFormat_, messageCodes_);
}

// ---- substitutions ----------------------------------------------------------------------------

bool TSubstParser::IsSubstitutablePart(const QString& code) {
  return code == QLatin1String("E") || code == QLatin1String("DC") || code == QLatin1String("C");
}

void TSubstParser::SplitSubstValue(const QString& value, bool takeOld, QString& result,
                                   int separatorPosition) const {
  const int at = separatorPosition >= 0 || SubstSeparator.isEmpty()
                     ? separatorPosition
                     : value.indexOf(SubstSeparator);
  if (takeOld)
    result = at < 0 ? value : value.left(at);
  else
    result = at < 0 ? QString() : value.mid(at + qMax<int>(1, SubstSeparator.size()));
}

QString TSubstParser::GetOldPart(const QString& code) const {
  const QString raw = GetPart(code);
  if (!IsSubstitutablePart(code) || raw.isEmpty() || SubstSeparator.isEmpty() ||
      !raw.contains(SubstSeparator))
    return raw;
  QString old;
  SplitSubstValue(raw, true, old);
  return old;
}

QString TSubstParser::GetNewPart(const QString& code) const {
  const QString raw = GetPart(code);
  if (!IsSubstitutablePart(code) || raw.isEmpty() || SubstSeparator.isEmpty() ||
      !raw.contains(SubstSeparator))
    return {};
  QString side;
  SplitSubstValue(raw, false, side);
  return side;
}

QString TSubstParser::GetOldPartText(const QString& code) {
  QString text;
  FormatCellForDisplay(GetDictionaryName(code), GetOldPart(code), text, -1);
  return text;
}

QString TSubstParser::GetNewPartText(const QString& code) {
  QString text;
  FormatCellForDisplay(GetDictionaryName(code), GetNewPart(code), text, -1);
  return text;
}

QString TSubstParser::GetSubstPartText(const QString& code) {
  if (GetNewPart(code).isEmpty()) return GetOldPartText(code);
  return GetNewPartText(code) + QStringLiteral(" (") + GetOldPartText(code) +
         QLatin1Char(')');
}

QString TSubstParser::GetDictionaryText(const QString& dictionary, const QString& id) {
  if (SubstSeparator.isEmpty() || !id.contains(SubstSeparator))
    return TParserSQLResult::GetDictionaryText(dictionary, id);
  QString oldSide, newSide;
  SplitSubstValue(id, true, oldSide);
  SplitSubstValue(id, false, newSide);
  return TParserSQLResult::GetDictionaryText(dictionary, oldSide) + QStringLiteral(", ") +
         QStringLiteral(" замінено на ") +
         TParserSQLResult::GetDictionaryText(dictionary, newSide) + QStringLiteral(", ");
}

bool TSubstParser::IsEmptyExcept(const QString& cell, const QStringList& excluded) {
  if (cell.isEmpty()) return true;
  SetCell(cell);
  for (const QString& code : codes_)
    if (!excluded.contains(code) && !GetNewPart(code).isEmpty()) return false;
  return true;
}

void TSubstParser::SetNewPart(const QString& code, const QString& newSide, QString& result,
                              const QString& cell) {
  SetCell(cell);
  const QString raw = GetPart(code);
  QString part;
  SplitSubstValue(raw, true, part);
  if (!newSide.isEmpty()) part += SubstSeparator + newSide;
  result = SetPart(code, cell, 0, part);
}

// ---- routines ---------------------------------------------------------------------------------

const TStrings& LoadDictionaryStrings(dict::TDictVarCollection* collection,
                                      const QString& dictionary) {
  if (!collection) throw EUkrException(QStringLiteral("Невідомий  список - ") + dictionary);
  return collection->GetDictionary(dictionary);
}

bool HasAllParts(TParserSQLResult& parser, const QStringList& codes) {
  for (const QString& code : codes)
    if (parser.GetPartText(code).isEmpty()) return false;
  return true;
}

QString GetSettingText(const QString& name, ora::TOracleSession* session) {
  ora::TOracleQuery query(session);
  query.SQL = QStringList{QStringLiteral("select pck_setting.get_settings(:NAME) settings from dual ")};
  query.DeclareVariable(QStringLiteral("NAME"), ora::VarType::String);
  query.SetVariable(QStringLiteral("NAME"), name);
  query.Execute();
  if (query.Eof() || query.FieldIsNull(0)) return {};
  return query.Field(0).toString();
}

} // namespace timetable
