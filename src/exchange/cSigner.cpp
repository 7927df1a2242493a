#include "cSigner.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <QCryptographicHash>
#include <QDateTime>
#include <QElapsedTimer>
#include <QSet>

#include "Errors.h"
#include "GrdDSTU.h"
#include "GrdGOST.h"
#include "SmrtCard.h"
#include "cCryptParamsStorage.h"
#include "cDataTransfer.h"
#include "cPackCryptography.h"
#include "cPackParamsStorage.h"
#include "uRecordKey.h"
#include "uWipe.h"

namespace tavn::exchange {

namespace {

// How deep detail tables may nest in a rule (a structure is four levels deep).
constexpr int kMaxDetailDepth = 8;

const QString kFieldMissing = QStringLiteral(
    "Поля <%1> правила підписування, визначеного описом структури пакету \r\n для таблиці "
    "<%2> в таблиці-джерелі не знайдено.");

QString upper(const QString& s) {
  return s.toUpper();
}

bool locate(TLoaderDataSet& ds, int field, const QString& text) {
  for (ds.First(); !ds.Eof(); ds.Next())
    if (ds.ValueText(field) == text) return true;
  return false;
}

// One text of a sign string: its length in UTF-8 bytes, ":", the bytes. A null is the empty
// text (the program keeps no empty text apart from null).
void appendText(QByteArray& out, const QString& text) {
  const QByteArray bytes = text.toUtf8();
  out += QByteArray::number(bytes.size());
  out += ':';
  out += bytes;
}

// The window is let through at most this often while rows are signed or checked.
constexpr qint64 kPumpMs = 40;

QElapsedTimer& clock() {
  static QElapsedTimer timer;
  if (!timer.isValid()) timer.start();
  return timer;
}

} // namespace

QString KeyFingerprint(const QString& publicKey) {
  if (publicKey.isEmpty()) return {};
  const QByteArray hex =
      QCryptographicHash::hash(publicKey.toUtf8(), QCryptographicHash::Sha256).toHex().toUpper();
  QStringList groups;
  for (int g = 0; g < 8; ++g) groups << QString::fromLatin1(hex.mid(4 * g, 4));
  return groups.join(' ');
}

bool ParseSignVersion(const QString& text, TSignVersion& version) {
  const QString t = text.trimmed();
  version = {};
  if (t.size() < 2 || !t.back().isDigit() || !t.at(t.size() - 2).isDigit()) return false;
  const int generation = t.back().digitValue();
  const int variant = t.at(t.size() - 2).digitValue();
  qsizetype letters = 0;
  while (letters < t.size() && !t.at(letters).isDigit()) ++letters;
  version.Prefix = t.left(letters).trimmed();
  version.Version = std::uint16_t(generation << 8 | variant);
  return true;
}

TSigner::TSigner(std::shared_ptr<IDataStructure> structure,
                 std::shared_ptr<ICryptParams> cryptParams,
                 std::shared_ptr<IDataTransfer> rowTransfer)
    : structure_(std::move(structure)),
      cryptParams_(std::move(cryptParams)),
      rowTransfer_(std::move(rowTransfer)) {
  initializeSignaturesStructure();
  auto& keys = crypto::TCryptParamsStorage::CreateInstance();
  keys.ClearAgentKeys();
  cryptParams_->GetAgentKeys(
      QString::fromStdString(TPackParamsStorage::CreateInstance().AgentID()));
  privateKey_ = keys.AgentSecretKey();
  publicKey_ = keys.AgentPublicKey();
  dstu_ = std::make_unique<crypto::TCryptographerDSTU>();
  if (!crypto::TSecurity::IsGeneratorInitialized()) dstu_->InitGenerator();
  gost_ = std::make_unique<crypto::TCryptographerGOST>();
}

TSigner::~TSigner() {
  crypto::SecureWipe(privateKey_.data(), privateKey_.size());
  crypto::TCryptParamsStorage::FreeInstance();
}

void TSigner::initializeSignaturesStructure() {
  if (!structure_)
    RaiseLoaderError(QStringLiteral("TSigner.InitializeSignaturesStructure"),
                     QStringLiteral("Інтерфейс <%1> не ініціалізовано! ")
                         .arg(QStringLiteral("IDataStructure")));
  structure_->GetTableWithSignatures(signatureTable_);
  structure_->GetTableWithAgents(agentsTable_);
  structure_->GetSignatures(signatures_);
  TPSTables tables;
  structure_->GetTables(tables);
  for (const TPSTable& t : tables) {
    TPSColumns columns;
    structure_->GetColumns(t.Index, columns);
    columnsByTable_[upper(t.Name)] = columns;
  }
  for (const TPSSignature& rule : signatures_) {
    TPSSignatureItems items;
    if (!rule.Index.isEmpty()) structure_->GetSignatureItems(rule.Index, items);
    itemsByRule_[rule.Index] = items;
  }
}

const TPSSignature* TSigner::ruleOfTable(const QString& table) const {
  for (const TPSSignature& rule : signatures_)
    if (rule.Name.compare(table, Qt::CaseInsensitive) == 0) return &rule;
  return nullptr;
}

const std::vector<TPSSignatureItem>& TSigner::itemsOf(const TPSSignature& rule) const {
  static const std::vector<TPSSignatureItem> none;
  const auto found = itemsByRule_.find(rule.Index);
  return found == itemsByRule_.end() ? none : found->second;
}

QString TSigner::fieldName(const QString& table, const QString& column) const {
  const auto found = columnsByTable_.find(upper(table));
  if (found == columnsByTable_.end()) return column;
  for (const TPSColumn& c : found->second) {
    if (c.Name.compare(column, Qt::CaseInsensitive) != 0) continue;
    QString name;
    rowTransfer_->GetFieldName(c, QStringLiteral("src") + table, name);
    return name.isEmpty() ? column : name;
  }
  return column;
}

TLoaderDataSet& TSigner::source(const QString& table) {
  TLoaderDataSet* ds = rowTransfer_->GetDataSet(QStringLiteral("src") + table);
  if (!ds)
    RaiseLoaderError(QStringLiteral("TSigner"),
                     QStringLiteral("ДатаСет з іменем src%1 відсутній. Операція перервана.")
                         .arg(table));
  return *ds;
}

int TSigner::requiredField(TLoaderDataSet& dataSet, const QString& table, const QString& column,
                           const QString& method) {
  const int field = dataSet.FieldIndex(fieldName(table, column));
  if (field < 0) RaiseLoaderError(method, kFieldMissing.arg(column, table));
  return field;
}

QString TSigner::itemText(TFieldType type, const QVariant& value) {
  if (value.isNull() || !value.isValid() || type == TFieldType::Unknown) return {};
  const QString text = LoaderValueText(value, type);
  return type == TFieldType::DateTime ? text : text.trimmed();
}

void TSigner::progress(std::size_t row, std::size_t rows, double step, int base) {
  if (!OnProgress || rows == 0) return;
  // Told when the percent moves: a report lets the host's window through, which costs more
  // than a row.
  const int percent = int(std::trunc(double(row) * step / double(rows) + base));
  if (percent == lastPercent_) return;
  lastPercent_ = percent;
  OnProgress(percent);
}

// ---- detail tables ------------------------------------------------------------------------

void TSigner::loadDetailTables(const TPSSignature& rule, int depth) {
  const QString method = QStringLiteral("TSigner.LoadFromDataSetAccordingToSignStructure");
  if (depth > kMaxDetailDepth)
    RaiseLoaderError(method, QStringLiteral("Детальні таблиці правила %1 вкладені одна в одну "
                                            "надто глибоко або по колу.")
                                 .arg(rule.Name));
  for (const TPSSignatureItem& item : itemsOf(rule)) {
    if (item.Kind != sikDetailTable) continue;
    const TPSSignature* detailRule = ruleOfTable(item.Name);
    if (!detailRule)
      RaiseLoaderError(method, QStringLiteral("Правила підписування детальної таблиці <%1> "
                                              "в описі структури пакету не знайдено.")
                                   .arg(item.Name));
    DetailTable table;
    table.rule = detailRule;
    table.table = item.Name;
    TLoaderDataSet& ds = source(item.Name);
    const auto& fields = ds.Fields();
    for (std::size_t f = 0; f < fields.size(); ++f) table.fields[upper(fields[f].Name)] = int(f);
    std::vector<int> linkFields, orderFields, columnFields;
    for (const TPSSignatureItem& i : itemsOf(*detailRule)) {
      if (i.Kind == sikDetailTable) continue;
      const int field = requiredField(ds, item.Name, i.Name, method);
      (i.Kind == sikMasterColumn  ? linkFields
       : i.Kind == sikOrderColumn ? orderFields
                                  : columnFields)
          .push_back(field);
    }
    for (ds.First(); !ds.Eof(); ds.Next()) {
      letWindowThrough();
      QStringList texts;
      texts.reserve(qsizetype(fields.size()));
      for (std::size_t f = 0; f < fields.size(); ++f)
        texts << itemText(fields[f].DataType, ds.Value(int(f)));
      QStringList link;
      for (int f : linkFields) link << texts[f];
      table.rowsByLink[link].push_back(texts);
    }
    // Ordered by the order columns, then by every text of the row: the same order on both
    // ends whatever order the rows were read in.
    for (auto& [link, rows] : table.rowsByLink) {
      std::stable_sort(rows.begin(), rows.end(), [&](const QStringList& a, const QStringList& b) {
        for (int f : orderFields)
          if (a[f] != b[f]) return a[f] < b[f];
        return a < b;
      });
    }
    detailTables_[upper(item.Name)] = std::move(table);
    loadDetailTables(*detailRule, depth + 1);
  }
}

void TSigner::appendDetailText(QByteArray& text, const TPSSignatureItem& item,
                               const std::function<QString(const QString&)>& valueOf,
                               int depth) const {
  const auto found = detailTables_.find(upper(item.Name));
  if (found == detailTables_.end())
    throw ELoaderError(QStringLiteral("Віртуальної таблиці з іменем '") + item.Name +
                       QStringLiteral("'не знайдено!"));
  const DetailTable& table = found->second;
  const std::vector<TPSSignatureItem>& items = itemsOf(*table.rule);
  QStringList link;
  for (const TPSSignatureItem& i : items)
    if (i.Kind == sikMasterColumn) link << valueOf(i.Name);
  // The detail's rows as a bracketed list, each row bracketed: rows cannot be merged or split.
  text += '{';
  const auto rows = table.rowsByLink.find(link);
  if (rows != table.rowsByLink.end()) {
    for (const QStringList& row : rows->second) {
      text += '(';
      appendText(text, item.LeadingSymbol);
      const std::function<QString(const QString&)> rowValue = [&](const QString& column) {
        const auto f = table.fields.find(upper(fieldName(table.table, column)));
        if (f == table.fields.end())
          RaiseLoaderError(QStringLiteral("GatherSignStringFromDetail"),
                           QStringLiteral("В описі структури підпису %1  присутні \r\nполя "
                                          "зв'язування, але майстер таблиця не знайдена!")
                               .arg(table.table));
        return row[f->second];
      };
      for (const TPSSignatureItem& i : items) {
        if (i.Kind == sikColumn) appendText(text, rowValue(i.Name));
        if (i.Kind == sikDetailTable) appendDetailText(text, i, rowValue, depth + 1);
      }
      text += ')';
    }
  }
  text += '}';
}

QByteArray TSigner::GatherSignString(const TPSSignature& rule, TLoaderDataSet& row) {
  const QString method = QStringLiteral("TSigner.GatherSignString");
  // The format first: a signature of one format never reads as one of another.
  QByteArray text = QByteArrayLiteral("F") + QByteArray::number(kSignFormat) + ';';
  appendText(text, rule.LeadingSymbol);
  const std::function<QString(const QString&)> masterValue = [&](const QString& column) {
    const int field = row.FieldIndex(fieldName(rule.Name, column));
    if (field < 0)
      RaiseLoaderError(QStringLiteral("GatherSignStringFromDetail"),
                       QStringLiteral("В описі структури підпису %1  присутні \r\nполя "
                                      "зв'язування, але майстер таблиця не знайдена!")
                           .arg(column));
    return itemText(row.Fields()[std::size_t(field)].DataType, row.Value(field));
  };
  // The rule's column fields in this dataset, found once.
  std::vector<int>& fields = columnFields_[{&row, rule.Index}];
  if (fields.empty())
    for (const TPSSignatureItem& item : itemsOf(rule))
      if (item.Kind == sikColumn) fields.push_back(requiredField(row, rule.Name, item.Name, method));
  std::size_t column = 0;
  for (const TPSSignatureItem& item : itemsOf(rule)) {
    if (item.Kind == sikColumn) {
      const int field = fields[column++];
      appendText(text, itemText(row.Fields()[std::size_t(field)].DataType, row.Value(field)));
    } else if (item.Kind == sikDetailTable) {
      appendDetailText(text, item, masterValue, 0);
    }
  }
  return text;
}

// ---- the work on all cores ----------------------------------------------------------------

void TSigner::letWindowThrough() {
  const qint64 now = clock().elapsed();
  if (lastPump_ >= 0 && now - lastPump_ < kPumpMs) return;
  lastPump_ = now;
  LetWindowMessagesThrough();
}

void TSigner::runInParallel(std::size_t count, const std::function<void(std::size_t)>& work,
                            const std::function<void()>& meanwhile) {
  if (count == 0) return;
  const std::size_t threads =
      std::min<std::size_t>(count, std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
  std::atomic<std::size_t> next{0}, done{0};
  std::atomic<bool> stop{false};
  std::exception_ptr failure;
  std::mutex mutex;
  std::condition_variable finished;
  const auto worker = [&] {
    for (;;) {
      if (stop.load()) return;
      const std::size_t i = next.fetch_add(1);
      if (i >= count) return;
      try {
        work(i);
      } catch (...) {
        std::lock_guard lock(mutex);
        if (!failure) failure = std::current_exception();
        stop = true;
        finished.notify_all();
        return;
      }
      if (done.fetch_add(1) + 1 == count) {
        std::lock_guard lock(mutex);
        finished.notify_all();
      }
    }
  };
  std::vector<std::thread> pool;
  pool.reserve(threads);
  const auto joinAll = [&] {
    for (std::thread& t : pool)
      if (t.joinable()) t.join();
  };
  try {
    for (std::size_t t = 0; t < threads; ++t) pool.emplace_back(worker);
    if (meanwhile) meanwhile();
    // The caller's thread shows the progress and lets the window through (a cancel raises
    // from the progress report and stops the workers).
    for (;;) {
      {
        std::unique_lock lock(mutex);
        finished.wait_for(lock, std::chrono::milliseconds(kPumpMs),
                          [&] { return stop.load() || done.load() == count; });
      }
      if (stop.load() || done.load() == count) break;
      progress(done.load(), count, progressStep_, progressBase_);
      letWindowThrough();
    }
  } catch (...) {
    stop = true;
    joinAll();
    throw;
  }
  joinAll();
  if (failure) std::rethrow_exception(failure);
  progress(count, count, progressStep_, progressBase_);
}

// ---- signing ------------------------------------------------------------------------------

bool TSigner::SignTables() {
  const std::size_t rules = signatures_.size();
  progressStep_ = rules ? 100.0 / double(rules) : 0;
  lastPercent_ = 0;
  if (OnProgress) OnProgress(0);
  bool result = true;
  try {
    for (std::size_t a = 0; a < rules; ++a) {
      progressBase_ = int(a * 100 / rules);
      result = SignTableAccordingToSignature(signatures_[a]);
    }
  } catch (const std::exception& e) {
    detailTables_.clear();
    throw ELoaderError(ExceptionText(e));
  }
  return result;
}

bool TSigner::SignTableAccordingToSignature(const TPSSignature& rule) {
  const QString method = QStringLiteral("TSigner.SignTableAccordingToSignature");
  detailTables_.clear();
  loadDetailTables(rule);
  TLoaderDataSet& table = source(rule.Name);
  TLoaderDataSet& signatures = source(signatureTable_.Name);
  TLoaderDataSet& agents = source(agentsTable_.Name);
  const QString& sigName = signatureTable_.Name;
  const int idField = requiredField(table, rule.Name, rule.SignatureIdColumnName, method);
  const int sId = requiredField(signatures, sigName, signatureTable_.SignatureIdColumnName, method);
  const int sAgent = requiredField(signatures, sigName, signatureTable_.AgentIdColumnName, method);
  const int sValue =
      requiredField(signatures, sigName, signatureTable_.SignatureValueColumnName, method);
  const int sVersion =
      requiredField(signatures, sigName, signatureTable_.SignatureVersionColumnName, method);
  const int sDate = requiredField(signatures, sigName, signatureTable_.SignatureDateColumnName,
                                  method);
  const int aAgent = requiredField(agents, agentsTable_.Name, agentsTable_.AgentIdColumnName,
                                   method);
  const int aKey = requiredField(agents, agentsTable_.Name, agentsTable_.PublicKeyColumnName,
                                 method);
  const QString agentId = QString::fromStdString(TPackParamsStorage::CreateInstance().AgentID());
  const std::size_t rows = std::size_t(table.RecordCount());
  if (rows > 0 && privateKey_.empty() && !UseSmartCard)
    throw ELoaderError(QStringLiteral("Помилка у методі: '%1'! ").arg(method) +
                       QStringLiteral("Cпроба підписати програмно: ") +
                       QStringLiteral("Неможливо визначити SecretKey!") + QStringLiteral("\r\n") +
                       QStringLiteral("Шифрування неможливе. "));
  // Each row gets its signature id and its sign string here; the signatures are made on all
  // cores afterwards (half the table's share of the progress each).
  std::vector<QString> ids;
  std::vector<QByteArray> texts;
  ids.reserve(rows);
  texts.reserve(rows);
  const int base = progressBase_;
  const double step = progressStep_;
  std::size_t number = 0;
  for (table.First(); !table.Eof(); table.Next()) {
    ++number;
    const QString signatureId = GenerateRecordKey(12);
    table.Edit();
    table.SetValue(idField, signatureId);
    texts.push_back(GatherSignString(rule, table));
    ids.push_back(signatureId);
    table.Post();
    progress(number, 2 * rows, step, base);
    letWindowThrough();
  }
  std::vector<std::string> values(texts.size());
  std::string version;
  const auto textOf = [&](std::size_t i) {
    return std::string_view(texts[i].constData(), std::size_t(texts[i].size()));
  };
  if (!privateKey_.empty()) {
    std::size_t first = 0;
    // The key pair is checked once, with the first signature; the rest sign with it.
    if (!privateKeyChecked_ && !texts.empty()) {
      values[0] = dstu_->Sign(textOf(0), privateKey_, publicKey_);
      privateKeyChecked_ = true;
      first = 1;
    }
    progressBase_ = base + int(step / 2);
    progressStep_ = step - int(step / 2);
    try {
      // The signatures of the tables signed before go to the database meanwhile.
      runInParallel(
          texts.size() - first,
          [&](std::size_t i) {
            values[first + i] =
                dstu_->SignWithCheckedKey(textOf(first + i), privateKey_, publicKey_);
          },
          [this] { rowTransfer_->WriteAppended(); });
    } catch (...) {
      progressBase_ = base;
      progressStep_ = step;
      throw;
    }
    progressBase_ = base;
    progressStep_ = step;
    version = dstu_->GetVersionName();
  } else if (!texts.empty()) {
    TSmartCard* card = TPackCryptography::PackSmartCard();
    if (!card)
      throw ELoaderError(QStringLiteral("Помилка у методі: '%1'! ").arg(method) +
                         QStringLiteral("Cпроба підписати Смарт-картою: ") +
                         QStringLiteral("Смарт-карту не ініціалізовано (якщо шифрування "
                                        "апаратне)! ") +
                         QStringLiteral("\r\n") + QStringLiteral("Шифрування неможливе. "));
    // A card signs one text at a time.
    const bool hardware = card->HardwareCrypt();
    card->SetHardwareCrypt(true);
    try {
      for (std::size_t i = 0; i < texts.size(); ++i) {
        values[i] = card->Sign(textOf(i), {}, {});
        progress(rows + i + 1, 2 * rows, step, base);
        letWindowThrough();
      }
      card->GetPublicKey(publicKey_);
    } catch (...) {
      card->SetHardwareCrypt(hardware);
      throw;
    }
    card->SetHardwareCrypt(hardware);
    version = card->GetVersionName();
  }
  const QDateTime now = QDateTime::currentDateTime();
  for (std::size_t i = 0; i < texts.size(); ++i) {
    signatures.Append();
    signatures.SetValue(sId, ids[i]);
    signatures.SetValue(sAgent, agentId);
    signatures.SetValue(sValue, QString::fromStdString(values[i]));
    signatures.SetValue(sVersion, QString::fromStdString(version));
    signatures.SetValue(sDate, now);
    signatures.Post();
  }
  if (!texts.empty()) {
    if (locate(agents, aAgent, agentId)) {
      agents.Edit();
    } else {
      agents.Append();
      agents.SetValue(aAgent, agentId);
    }
    agents.SetValue(aKey, QString::fromStdString(publicKey_));
    agents.Post();
  }
  table.Close();
  detailTables_.clear();
  return true;
}

// ---- checking -----------------------------------------------------------------------------

void TSigner::readSignatures() {
  const QString method = QStringLiteral("TSigner.CheckTableAccordingToSignature");
  signatureRows_.clear();
  agentKeys_.clear();
  TLoaderDataSet& signatures = source(signatureTable_.Name);
  const QString& sigName = signatureTable_.Name;
  const int sId = requiredField(signatures, sigName, signatureTable_.SignatureIdColumnName, method);
  const int sAgent = requiredField(signatures, sigName, signatureTable_.AgentIdColumnName, method);
  const int sValue =
      requiredField(signatures, sigName, signatureTable_.SignatureValueColumnName, method);
  const int sVersion =
      requiredField(signatures, sigName, signatureTable_.SignatureVersionColumnName, method);
  for (signatures.First(); !signatures.Eof(); signatures.Next()) {
    const QString id = signatures.ValueText(sId);
    if (signatureRows_.count(id))
      RaiseLoaderError(method, QStringLiteral("Підпис з id = '%1' у пакеті повторюється.").arg(id));
    signatureRows_[id] = {signatures.ValueText(sAgent), signatures.ValueText(sValue),
                          signatures.ValueText(sVersion)};
  }
  TLoaderDataSet& agents = source(agentsTable_.Name);
  const int aAgent = requiredField(agents, agentsTable_.Name, agentsTable_.AgentIdColumnName,
                                   method);
  const int aKey = requiredField(agents, agentsTable_.Name, agentsTable_.PublicKeyColumnName,
                                 method);
  for (agents.First(); !agents.Eof(); agents.Next()) {
    const QString id = agents.ValueText(aAgent);
    const QString key = agents.ValueText(aKey);
    const auto known = agentKeys_.find(id);
    if (known != agentKeys_.end() && known->second != key)
      RaiseLoaderError(method,
                       QStringLiteral("Агент з ID = '%1' має у пакеті кілька ключів.").arg(id));
    agentKeys_[id] = key;
  }
}

QString TSigner::checkedPublicKey(const QString& agentId, const QString& packageKey) {
  const auto checked = checkedKeys_.find(agentId);
  if (checked != checkedKeys_.end()) return checked->second;
  // The receiver's key of the agent, asked afresh: the keys of another agent never stand in.
  auto& keys = crypto::TCryptParamsStorage::CreateInstance();
  keys.ClearAgentKeys();
  cryptParams_->GetAgentKeys(agentId);
  const QString known = QString::fromStdString(keys.AgentPublicKey());
  keys.ClearAgentKeys();
  auto& params = TPackParamsStorage::CreateInstance();
  const bool trusted = params.TrustedAgentID() == agentId.toStdString() &&
                       params.TrustedAgentPublicKey() == packageKey.toStdString();
  if (!known.isEmpty() && known != packageKey && !trusted) {
    // The host may ask its administrator whether he trusts the new key (by its fingerprint).
    params.SetPackAgent(agentId.toStdString(), packageKey.toStdString());
    throw ELoaderError(
        QStringLiteral("Помилка у методі: '%1'! ")
            .arg(QStringLiteral("TSigner.CheckTableAccordingToSignature")) +
        QStringLiteral("Відкритий ключ агента з ID = '%1' не пройшов перевірку.").arg(agentId));
  }
  checkedKeys_[agentId] = packageKey;
  return packageKey;
}

bool TSigner::CheckTables() {
  const std::size_t rules = signatures_.size();
  progressStep_ = rules ? 100.0 / double(rules) : 0;
  lastPercent_ = 0;
  if (OnProgress) OnProgress(0);
  bool result = true;
  const auto closeSources = [this] {
    TPSTables tables;
    structure_->GetTables(tables);
    for (const TPSTable& t : tables)
      if (TLoaderDataSet* ds = rowTransfer_->GetDataSet(QStringLiteral("src") + t.Name))
        ds->Close();
  };
  try {
    checkedKeys_.clear();
    acceptedSignatures_.clear();
    if (rules > 0) {
      checkSignFormat();
      readSignatures();
    }
    for (std::size_t a = 0; a < rules; ++a) {
      progressBase_ = int(a * 100 / rules);
      result = CheckTableAccordingToSignature(signatures_[a]);
    }
    // One agent signs a package; the database registers it with the first one it accepts.
    if (checkedKeys_.size() > 1)
      RaiseLoaderError(QStringLiteral("TSigner.CheckTables"),
                       QStringLiteral("Пакет підписано кількома агентами."));
    if (checkedKeys_.size() == 1) {
      const auto& [agent, key] = *checkedKeys_.begin();
      TPackParamsStorage::CreateInstance().SetPackAgent(agent.toStdString(), key.toStdString());
    }
    // Only the signatures the check used reach the database.
    if (rules > 0)
      if (TDataTransfusion* transfer = CurrentDataTransfusion())
        transfer->SetAcceptedSignatures(acceptedSignatures_);
    closeSources();
  } catch (const std::exception&) {
    detailTables_.clear();
    rowTransfer_->Finish(false);
    throw;
  }
  return result;
}

void TSigner::checkSignFormat() {
  TPSTableWithPack pack;
  structure_->GetTableWithPackInfo(pack);
  if (pack.Name.isEmpty()) return;
  const auto columns = columnsByTable_.find(upper(pack.Name));
  if (columns == columnsByTable_.end()) return;
  const bool named = std::any_of(columns->second.begin(), columns->second.end(),
                                 [](const TPSColumn& c) {
                                   return c.Name.compare(QLatin1String(kSignFormatColumn),
                                                         Qt::CaseInsensitive) == 0;
                                 });
  if (!named) return;
  TLoaderDataSet& info = source(pack.Name);
  const int field = info.FieldIndex(fieldName(pack.Name, QLatin1String(kSignFormatColumn)));
  if (field < 0) throw ELoaderError(SignFormatRefusal(QString()));
  for (info.First(); !info.Eof(); info.Next()) {
    const QString format = info.ValueText(field);
    if (format != QString::number(kSignFormat)) throw ELoaderError(SignFormatRefusal(format));
  }
}

bool TSigner::CheckTableAccordingToSignature(const TPSSignature& rule) {
  const QString method = QStringLiteral("TSigner.CheckTableAccordingToSignature");
  detailTables_.clear();
  loadDetailTables(rule);
  TLoaderDataSet& table = source(rule.Name);
  const int idField = requiredField(table, rule.Name, rule.SignatureIdColumnName, method);
  const std::size_t rows = std::size_t(table.RecordCount());
  // Every row's sign string and signature are gathered here; the DSTU signatures are checked
  // on all cores afterwards, a GOST one at once. The first row in the table's order that does
  // not check is the one told.
  struct Check {
    QString id;
    QByteArray text;
    std::string key, signature;
    std::uint16_t version = 0;
    bool dstu = false;
    bool valid = false;
  };
  std::vector<Check> checks;
  checks.reserve(rows);
  const int base = progressBase_;
  const double step = progressStep_;
  const auto refused = [&rule](const QString& id) {
    return ELoaderError(QStringLiteral("Помилка при перевірці підпису з id = '%1' в таблиці %2")
                            .arg(id, rule.Name));
  };
  std::size_t number = 0;
  for (table.First(); !table.Eof(); table.Next()) {
    ++number;
    Check check;
    check.id = table.ValueText(idField);
    const auto signature = signatureRows_.find(check.id);
    const QString agentId =
        signature == signatureRows_.end() ? QString() : signature->second.agentId;
    const auto key = agentKeys_.find(agentId);
    if (signature == signatureRows_.end() || agentId.isEmpty() || key == agentKeys_.end() ||
        acceptedSignatures_.contains(check.id))
      throw refused(check.id);
    check.key = checkedPublicKey(agentId, key->second).toStdString();
    check.text = GatherSignString(rule, table);
    check.signature = signature->second.value.toStdString();
    TSignVersion version;
    ParseSignVersion(signature->second.version, version);
    check.version = version.Version;
    check.dstu =
        version.Prefix == QLatin1String("SCARD") || version.Prefix == QLatin1String("DSTU");
    if (!check.dstu) {
      check.valid = CheckSignatureByCrypto(check.text, QString::fromStdString(check.key), check.id);
      if (!check.valid) throw refused(check.id);
    }
    acceptedSignatures_.insert(check.id);
    checks.push_back(std::move(check));
    progress(number, 2 * rows, step, base);
    letWindowThrough();
  }
  progressBase_ = base + int(step / 2);
  progressStep_ = step - int(step / 2);
  try {
    runInParallel(checks.size(), [&](std::size_t i) {
      Check& c = checks[i];
      if (!c.dstu) return;
      try {
        c.valid = dstu_->Verify(std::string_view(c.text.constData(), std::size_t(c.text.size())),
                                c.key, c.signature, c.version);
      } catch (const crypto::EKovrelException&) {
        // A key or signature that is not even well formed is a signature that does not check.
        c.valid = false;
      }
    });
  } catch (...) {
    progressBase_ = base;
    progressStep_ = step;
    throw;
  }
  progressBase_ = base;
  progressStep_ = step;
  for (const Check& c : checks)
    if (!c.valid) throw refused(c.id);
  table.Close();
  detailTables_.clear();
  return true;
}

bool TSigner::CheckSignatureByCrypto(const QByteArray& signString, const QString& publicKey,
                                     const QString& signatureId) {
  const auto found = signatureRows_.find(signatureId);
  if (found == signatureRows_.end()) return false;
  TSignVersion version;
  ParseSignVersion(found->second.version, version);
  const std::string_view text(signString.constData(), std::size_t(signString.size()));
  const std::string key = publicKey.toStdString();
  const std::string signature = found->second.value.toStdString();
  try {
    if (version.Prefix == QLatin1String("SCARD") || version.Prefix == QLatin1String("DSTU"))
      return dstu_->Verify(text, key, signature, version.Version);
    if (version.Prefix == QLatin1String("KX7") || version.Prefix == QLatin1String("RC"))
      return gost_->Verify(text, key, signature, version.Version);
  } catch (const crypto::EKovrelException&) {
    // A key or signature that is not even well formed is a signature that does not check.
    return false;
  }
  RaiseLoaderError(QStringLiteral("TSigner.CheckSignatureByCrypto"),
                   QStringLiteral("Невірна версія бібліотеки криптографії для підпису."));
}

} // namespace tavn::exchange
