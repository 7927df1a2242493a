#include "cReportFormulaOne.h"

#include <QRegularExpression>

#include "cExceptions.h"
#include "cStoredRegion.h"
#include "fSLC.h"

namespace reports {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kAssert = QStringLiteral("Порушено внутрішню умову програми");

#define F1_CHECK(condition, text) TAVN_DEVELOPER_CHECK(condition, text)

QString markerOf(int kind) {
  switch (kind) {
    case kCourseVertical: return QStringLiteral("#vert#");
    case kCourseHorizontal: return QStringLiteral("#horiz#");
    case kCoursePoint: return QStringLiteral("#point#");
    default: break;
  }
  throw EAssertionFailed(QStringLiteral("Необроблене значення перерахування") + kCrLf, __FILE__, __LINE__);
}

bool isLatinLetters(const QString& text) {
  for (QChar ch : text) {
    const char16_t u = ch.toUpper().unicode();
    if (u < 'A' || u > 'Z') return false;
  }
  return !text.isEmpty();
}

// The line of a list whose name (before "=") is the key, any letter case; -1 when none.
int lineOfKey(const QStringList& lines, const QString& key) {
  for (int i = 0; i < lines.size(); ++i) {
    const qsizetype eq = lines[i].indexOf(u'=');
    if (eq >= 0 && lines[i].left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

} // namespace

// ---- addresses ----

QString CellKey(const QString& book, int row, int col) {
  F1_CHECK(row > 0 && col > 0, kAssert);
  return QStringLiteral("%1=%2,%3").arg(book).arg(row).arg(col);
}

void ParseAddressString(const QString& key, QString& book, int& row, int& col) {
  F1_CHECK(!key.isEmpty(), QStringLiteral("ParseAddressString: рядок адреси комірки не може бути порожнім") + kCrLf);
  F1_CHECK(key.contains(u'='), QStringLiteral("ParseAddressString: рядок адреси комірки має бути у форматі ") +
                                   kCrLf + QStringLiteral("назва_книги=номер_рядка,номер_стовпця") + kCrLf);
  book = key.left(key.indexOf(u'='));
  const QStringList numbers = key.mid(key.indexOf(u'=') + 1).split(u',');
  bool okRow = false, okCol = false;
  if (numbers.size() == 2) {
    row = numbers[0].trimmed().toInt(&okRow);
    col = numbers[1].trimmed().toInt(&okCol);
  }
  F1_CHECK(okRow && okCol, QStringLiteral("ParseAddressString: неправильна адреса комірки") + kCrLf);
}

CellRef ReadCellName(const QString& name) {
  F1_CHECK(!name.isEmpty(), QStringLiteral("Немає адреси комірки") + kCrLf);
  F1_CHECK(name.size() > 1, QStringLiteral("неправильна адреса комірки - %1").arg(name) + kCrLf);
  F1_CHECK(name.back().isDigit(),
           QStringLiteral("Поточна адреса комірки %1. В адресі комірки немає номера рядка.").arg(name) + kCrLf);
  const QString up = name.toUpper();
  qsizetype digits = up.size();
  while (digits > 0 && up[digits - 1].isDigit()) --digits;
  const QString letters = up.left(digits);
  bool ok = false;
  const int row = up.mid(digits).toInt(&ok);
  const int col = letters.isEmpty() ? 0 : columnNumber(letters);
  // Letters followed by digits only: a mixed name has no place in a sheet.
  F1_CHECK(ok && (letters.isEmpty() || col > 0), QStringLiteral("неправильна адреса комірки - %1").arg(name) + kCrLf);
  F1_CHECK(row >= 0 && col >= 0, QStringLiteral("від'ємна адреса комірки: рядок %1, стовпець %2").arg(row).arg(col));
  return {row, col};
}

QString RowPart(const QString& name) {
  F1_CHECK(!name.isEmpty(), QStringLiteral("Порожній рядок адреси") + kCrLf);
  F1_CHECK(name.back().isDigit(), QStringLiteral("Адреса комірки не закінчується номером рядка: ") + name + kCrLf);
  F1_CHECK(!name.front().isDigit(), QStringLiteral("номер рядка не може стояти на початку адреси комірки") + kCrLf);
  qsizetype first = 0;
  while (first < name.size() && !name[first].isDigit()) ++first;
  const QString part = name.mid(first);
  bool ok = false;
  const int row = part.toInt(&ok);
  F1_CHECK(ok && row > 0, QStringLiteral("Адресу не вдалося перетворити з тексту на число") + kCrLf);
  return part;
}

QString ColumnPart(const QString& name) {
  const QString row = RowPart(name);
  const QString part = name.left(name.indexOf(row));
  F1_CHECK(isLatinLetters(part), QStringLiteral("Неправильна адреса стовпця комірки ") + name + kCrLf);
  return part;
}

int RangeKind(const QString& entry) {
  if (!entry.contains(u':')) return kCoursePoint;
  const QStringList ends = entry.split(u':');
  F1_CHECK(ends.size() == 2 && !ends[0].isEmpty() && !ends[1].isEmpty(),
           QStringLiteral("Порушено формат адресації. Комірку адресовано як діапазон ") + entry + kCrLf);
  if (ColumnPart(ends[0]).compare(ColumnPart(ends[1]), Qt::CaseInsensitive) == 0) return kCourseVertical;
  if (RowPart(ends[0]) == RowPart(ends[1])) return kCourseHorizontal;
  throw EAssertionFailed(QStringLiteral("Діапазон не може бути водночас вертикальним і горизонтальним") + kCrLf,
                         __FILE__, __LINE__);
}

QString TextAfter(const QString& text, const QString& delimiter) {
  const qsizetype at = text.indexOf(delimiter);
  F1_CHECK(at >= 0, QStringLiteral("У тексті '%1' немає обов'язкового роздільника '%2'").arg(text, delimiter) + kCrLf);
  return text.mid(at + delimiter.size());
}

QString TextBefore(const QString& text, const QString& delimiter) {
  const qsizetype at = text.indexOf(delimiter);
  F1_CHECK(at >= 0, QStringLiteral("У тексті '%1' немає обов'язкового роздільника '%2'").arg(text, delimiter) + kCrLf);
  return text.left(at);
}

void ParseCommandLine(const QString& line, QString& book, QString& query, QString& parameter) {
  F1_CHECK(line.contains(u'='), QStringLiteral("Порушений формат команди блокування комірок") + kCrLf);
  const QString left = line.left(line.indexOf(u'=')).trimmed();
  const QString right = line.mid(line.indexOf(u'=') + 1).trimmed();
  const QString leftBook = TextBefore(left, "_"), rightBook = TextBefore(right, "_");
  F1_CHECK(leftBook.compare(rightBook, Qt::CaseInsensitive) == 0,
           QStringLiteral("Неспівпадання пристрою виводу в команді: %1 <> %2").arg(leftBook, rightBook) + kCrLf);
  book = leftBook;
  query = TextAfter(left, "_");
  parameter = TextAfter(right, "_");
}

QStringList SplitListLine(const QString& line) {
  static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
  const QString rest = TextAfter(line, "=");
  return rest.split(separators, Qt::SkipEmptyParts);
}

// ---- ranges ----

QStringList TcDiapazonSequence::Cells() const {
  QStringList out;
  for (const QString& part : parts_)
    out.append(FCourse == kCourseVertical ? common_ + part : part + common_);
  return out;
}

void TcVerticalSequence::Build(const QString& range) {
  const QString first = TextBefore(range, ":"), last = TextAfter(range, ":");
  common_ = ColumnPart(first);
  const int from = RowPart(first).toInt(), to = RowPart(last).toInt();
  F1_CHECK(from < to, kAssert);
  parts_.clear();
  for (int r = from; r <= to; ++r) parts_.append(QString::number(r));
}

void TcHorizontalSequence::Build(const QString& range) {
  const QString first = TextBefore(range, ":").toUpper(), last = TextAfter(range, ":").toUpper();
  common_ = RowPart(first);
  const QString a = ColumnPart(first), b = ColumnPart(last);
  F1_CHECK(a.size() == 1 && b.size() == 1 && a[0] < b[0], kAssert);
  parts_.clear();
  for (char16_t c = a[0].unicode(); c <= b[0].unicode(); ++c) parts_.append(QString(QChar(c)));
}

QStringList ExpandPlaceEntry(const QString& entry) {
  const int kind = RangeKind(entry);
  if (kind == kCoursePoint) return {entry};
  std::unique_ptr<TcDiapazonSequence> seq;
  if (kind == kCourseVertical) seq = std::make_unique<TcVerticalSequence>();
  else if (kind == kCourseHorizontal) seq = std::make_unique<TcHorizontalSequence>();
  else throw EAssertionFailed(QStringLiteral("такий тип діапазону не обробляється") + kCrLf, __FILE__, __LINE__);
  seq->Build(entry);
  const QStringList cells = seq->Cells();
  F1_CHECK(!cells.isEmpty(), kAssert);
  return cells;
}

// ---- parsers ----

void TcDiapazonParser::ParseItem(const QString& itemName, const QStringList& lines, const QString& placeKey,
                                 const QString& fieldKey, QStringList& out) {
  out.clear();
  const int fieldLine = lineOfKey(lines, fieldKey), placeLine = lineOfKey(lines, placeKey);
  F1_CHECK(fieldLine >= 0 && placeLine >= 0, QStringLiteral("У рядках шаблону немає полів або місця: ") + itemName + kCrLf);
  fields_ = SplitListLine(lines[fieldLine]);
  places_ = SplitListLine(lines[placeLine]);
  if (expand_) {
    QStringList expanded;
    for (const QString& p : std::as_const(places_)) expanded += ExpandPlaceEntry(p);
    places_ = expanded;
  }
  F1_CHECK(fields_.size() == places_.size(),
           QStringLiteral("%1: полів %2, а місць %3").arg(itemName).arg(fields_.size()).arg(places_.size()) + kCrLf);
  for (int i = 0; i < places_.size(); ++i) {
    const int kind = RangeKind(places_[i]);
    const QString marker = markerOf(kind);
    const QString first = kind == kCoursePoint ? places_[i] : TextBefore(places_[i], ":");
    out.append(QStringLiteral("{#%1.%2%3Pos=%4#h=}").arg(itemName, fields_[i], marker, first));
    if (kind != kCoursePoint)
      out.append(QStringLiteral("{#~%1.%2%3Pos=%4#h=}").arg(itemName, fields_[i], marker, TextAfter(places_[i], ":")));
  }
}

void TcDelimiterParser::ParseItem(const QString&, const QStringList& lines, const QString&, const QString&,
                                  QStringList& out) {
  out = lines.join(QString()).split(u';');
}

TcExcelReportParser::TcExcelReportParser()
    : fieldKey_(QStringLiteral("Fields")), placeKey_(QStringLiteral("Place")) {}

void TcExcelReportParser::AddReceiver(ICellReceiver* receiver) {
  F1_CHECK(receiver, kAssert);
  if (!receivers_.contains(receiver)) receivers_.append(receiver);
}

void TcExcelReportParser::RemoveReceiver(ICellReceiver* receiver) {
  F1_CHECK(receiver, kAssert);
  receivers_.removeAll(receiver);
}

void TcExcelReportParser::SetLineKeys(const QString& fieldKey, const QString& placeKey) {
  F1_CHECK(fieldKey.compare(u"Fields", Qt::CaseInsensitive) == 0 ||
               fieldKey.compare(u"Indexes", Qt::CaseInsensitive) == 0,
           kAssert);
  F1_CHECK(placeKey.compare(u"Place", Qt::CaseInsensitive) == 0, kAssert);
  fieldKey_ = fieldKey;
  placeKey_ = placeKey;
}

void TcExcelReportParser::ParseContainer(forms::TSLContainer* container, int kind) {
  F1_CHECK(container, kAssert);
  F1_CHECK(kind >= 0 && kind <= 2, kAssert);
  if (kind == 0) mediator_ = std::make_unique<TcDelimiterParser>();
  else mediator_ = std::make_unique<TcDiapazonParser>(kind == 2);
  struct Release {
    std::unique_ptr<IMediator>& m;
    ~Release() { m.reset(); }
  } release{mediator_};
  for (ICellReceiver* r : std::as_const(receivers_)) r->SendData({}, QString(), 0);
  QStringList tags;
  for (int i = 0; i < container->Count(); ++i) {
    forms::TSLCItem* item = container->Get(i);
    mediator_->ParseItem(item->objectName(), item->Strings, placeKey_, fieldKey_, tags);
    for (const QString& tag : std::as_const(tags)) {
      F1_CHECK(!tag.trimmed().isEmpty(), QStringLiteral("Назва контейнера: ") + item->objectName() + kCrLf);
      const QString afterPos = TextAfter(tag, "#Pos=");
      const QString cellName = afterPos.left(afterPos.indexOf(u'#'));
      F1_CHECK(!cellName.isEmpty() && afterPos.contains(u'#'), QStringLiteral("Вхідний рядок '%1'").arg(tag));
      const CellRef cell = ReadCellName(cellName);
      for (ICellReceiver* r : std::as_const(receivers_)) r->SendData(cell, tag, 1);
    }
  }
}

int TcF1LexicalAnalize::Analize(const QString& line, QString& text) {
  const QString t = line.trimmed();
  text.clear();
  const qsizetype open = t.indexOf(QLatin1StringView("{#"));
  if (open < 0) return 0;
  int kind = 0;
  qsizetype at = -1;
  int found = 0;
  for (int k : {kCourseVertical, kCourseHorizontal, kCoursePoint}) {
    const QString m = markerOf(k);
    const qsizetype p = t.indexOf(m);
    if (p < 0) continue;
    found += int(t.count(m));
    F1_CHECK(p > open, kAssert);
    kind = k;
    at = p;
  }
  F1_CHECK(found == 1, kAssert);
  text = t.mid(open + 2, at - open - 2).trimmed();
  return kind;
}

// ---- builder ----

TcDiapazonObjectListBuilder::TcDiapazonObjectListBuilder(RegionClass regionClass) : class_(regionClass) {}

TcDiapazonObjectListBuilder::~TcDiapazonObjectListBuilder() {
  for (const auto& root : std::as_const(roots_)) qDeleteAll(root);
}

void TcDiapazonObjectListBuilder::SendData(const CellRef& cell, const QString& tag, int mode) {
  switch (mode) {
    case 0:
      roots_.append(QList<TStoredRegion*>());
      return;
    case 2:
    case 3: return;
    case 1: break;
    default: {
      QString text;
      F1_CHECK(TcF1LexicalAnalize::Analize(tag, text) == 0,
               QStringLiteral("TcDiapazonObjectListBuilder.SendData: такого режиму обробки немає") + kCrLf);
      return;
    }
  }
  F1_CHECK(!roots_.isEmpty(), kAssert);
  QString text;
  const int kind = TcF1LexicalAnalize::Analize(tag, text);
  if (kind == 0) return;
  QList<TStoredRegion*>& root = roots_.last();
  if (!text.contains(u'~')) {
    TStoredRegion* region = class_ == Stored ? new TStoredRegionEx(text, kind, cell, Prefix)
                                             : new TStoredRegion(text, kind, cell, Prefix);
    region->Tolerance = Tolerance;
    root.append(region);
    if (kind == kCoursePoint) registerCells(region, int(root.size()) - 1);
    return;
  }
  F1_CHECK(text.startsWith(u'~'), kAssert);
  for (qsizetype i = root.size() - 1; i >= 0; --i) {
    TStoredRegion* r = root[i];
    if (r->FCourse != kind || r->EndSet()) continue;
    const bool lies = (kind == kCourseVertical && r->Start.col == cell.col) ||
                      (kind == kCourseHorizontal && r->Start.row == cell.row) ||
                      (kind == kCoursePoint && r->Start == cell);
    if (!lies) continue;
    r->SetEnd(cell);
    registerCells(r, int(i));
    return;
  }
  throw EAssertionFailed(kAssert, __FILE__, __LINE__);
}

void TcDiapazonObjectListBuilder::registerCells(TStoredRegion* region, int position) {
  region->Reset();
  do {
    const QString key = CellKey(region->Book, region->Current.row, region->Current.col);
    keys_.append(key);
    positions_.append(position);
    if (!firstOfKey_.contains(key)) firstOfKey_.insert(key, position);
    region->Step();
  } while (!region->AtEnd());
  region->Reset();
}

bool TcDiapazonObjectListBuilder::FindCell(const QString& book, int row, int col, QString& dataSetName,
                                           QString& fieldName) const {
  if (row <= 0 || col <= 0) return false;
  TStoredRegion* r = RegionOfKey(CellKey(book, row, col));
  if (!r) return false;
  dataSetName = r->DataSetName;
  fieldName = r->Field;
  return true;
}

TStoredRegion* TcDiapazonObjectListBuilder::RegionOfKey(const QString& key) const {
  auto it = firstOfKey_.constFind(key);
  if (it == firstOfKey_.cend() || roots_.isEmpty()) return nullptr;
  return roots_.last().value(it.value());
}

QList<TStoredRegion*> TcDiapazonObjectListBuilder::AllRegions() const {
  QList<TStoredRegion*> out;
  for (const auto& root : roots_) out += root;
  return out;
}

void TcDiapazonObjectListBuilder::AppendRegion(TStoredRegion* region) {
  if (roots_.isEmpty()) roots_.append(QList<TStoredRegion*>());
  roots_.last().append(region);
}

void TcDiapazonObjectListBuilder::CopyIndexFrom(const TcDiapazonObjectListBuilder& other) {
  keys_ = other.keys_;
  positions_ = other.positions_;
  firstOfKey_ = other.firstOfKey_;
}

// ---- commands ----

bool TStringInterfaceList::Add(const QString& name, ICommandReceiver* receiver) {
  F1_CHECK(receiver && !name.isEmpty(), kAssert);
  qsizetype i = names_.indexOf(name);
  if (i < 0) {
    names_.append(name);
    lists_.append(QList<ICommandReceiver*>());
    i = names_.size() - 1;
  }
  if (lists_[i].contains(receiver)) return false;
  lists_[i].append(receiver);
  return true;
}

void TStringInterfaceList::Remove(const QString& name, ICommandReceiver* receiver) {
  const qsizetype i = names_.indexOf(name);
  if (i >= 0) lists_[i].removeAll(receiver);
}

std::unique_ptr<TInterfacedListCursor> TStringInterfaceList::GetCursor(const QString& name) const {
  const qsizetype i = names_.indexOf(name);
  if (i < 0) return nullptr;
  return std::make_unique<TInterfacedListCursor>(name, lists_[i]);
}

TCommandGenerator::TCommandGenerator(forms::TSLContainer* commands) : commands_(commands) {
  F1_CHECK(commands, kAssert);
}

void TCommandGenerator::AddReceiver(const QString& command, ICommandReceiver* receiver) {
  F1_CHECK(commands_->FindItem(command),
           QStringLiteral("Дана команда \"%1\" не входить до допустимого списку команд").arg(command) + kCrLf);
  receivers_.Add(commands_->FindItem(command)->objectName(), receiver);
}

void TCommandGenerator::RemoveReceiver(const QString& command, ICommandReceiver* receiver) {
  if (forms::TSLCItem* item = commands_->FindItem(command)) receivers_.Remove(item->objectName(), receiver);
}

void TCommandGenerator::Execute() {
  for (int i = 0; i < commands_->Count(); ++i) {
    forms::TSLCItem* item = commands_->Get(i);
    auto cursor = receivers_.GetCursor(item->objectName());
    if (!cursor) continue;
    for (cursor->First(); !cursor->Eof(); cursor->Next())
      for (const QString& line : std::as_const(item->Strings))
        if (!line.trimmed().isEmpty()) cursor->Current()->ExecuteCommand(item->objectName(), line);
  }
}

} // namespace reports
