#include "cCryptoStages.h"

#include "cCryptParamsStorage.h"
#include "cDataTransfer.h"
#include "cInterfacedTable.h"
#include "cPackCryptography.h"
#include "cPackParamsStorage.h"
#include "cSigner.h"
#include "cStructureDoc.h"
#include "uWipe.h"

namespace tavn::exchange {

namespace {

QString packageFile() {
  const auto& params = TPackParamsStorage::CreateInstance();
  QString folder = QString::fromStdString(params.WorkDir());
  if (!folder.isEmpty() && !folder.endsWith('/')) folder += '/';
  return folder + QString::fromStdString(params.PackFileName());
}

} // namespace

// ---- TSignatureChecker --------------------------------------------------------------------

bool TSignatureChecker::CheckSignatures() {
  ShowInfo().InfoLine(QStringLiteral("Проведення перевірки підписів"));
  auto structure = CreateDataStructure(ShowInfoPtr());
  if (!HasSignatureRules(*structure)) {
    ShowInfo().InfoLine(QStringLiteral(" - правила підписування не задані !"));
    return true;
  }
  try {
    TSigner signer(structure, CreateCryptParams(ShowInfoPtr()), CreateDataTransfer(ShowInfoPtr()));
    const auto show = ShowInfoPtr();
    signer.OnProgress = [show](int percent) {
      ShowLoaderProgress(*show, lsCheckSignatures, percent, true);
    };
    signer.UseSmartCard = useSmartCard_;
    if (!signer.CheckTables()) throw ELoaderError(QStringLiteral("Помилка при перевірці підпису!!"));
  } catch (const std::exception& e) {
    throw ELoaderError(ExceptionText(e));
  }
  return true;
}

bool TSignatureChecker::SignData() {
  ShowInfo().InfoLine(QStringLiteral("Підписування даних"));
  auto params = CreateCryptParams(ShowInfoPtr());
  auto structure = CreateDataStructure(ShowInfoPtr());
  if (!HasSignatureRules(*structure)) {
    ShowInfo().InfoLine(QStringLiteral("- правила підписування не задані !"));
    return false;
  }
  try {
    TSigner signer(structure, params, CreateDataTransfer(ShowInfoPtr()));
    const auto show = ShowInfoPtr();
    signer.OnProgress = [show](int percent) { ShowLoaderProgress(*show, lsSign, percent, true); };
    signer.UseSmartCard = useSmartCard_;
    if (!signer.SignTables()) throw ELoaderError(QStringLiteral("Помилка при підписанні даних!"));
  } catch (const std::exception& e) {
    throw ELoaderError(ExceptionText(e));
  }
  return true;
}

// ---- TCryptography ------------------------------------------------------------------------

bool TCryptography::ConnectSmartCard(TSmartCard* card) {
  ShowInfo().InfoLine(QStringLiteral("Перевірка смарт-карти"));
  return TPackCryptography::ConnectSmartCard(card);
}

void TCryptography::DisconnectSmartCard() {
  ShowInfo().InfoLine(QStringLiteral("Від'єднання смарт-карти"));
  TPackCryptography::DisconnectSmartCard();
}

bool TCryptography::Encode() {
  ShowInfo().InfoLine(QStringLiteral("Кодування даних"));
  const bool rules = HasSignatureRules(*CreateDataStructure(ShowInfoPtr()));
  ShowLoaderProgress(ShowInfo(), lsEncode, 5, rules);
  auto params = CreateCryptParams(ShowInfoPtr());
  params->SetCryptKeyCallback(cryptKey_);
  TPackCryptography cryptography(params);
  cryptography.UseSmartCard = useSmartCard_;
  cryptography.EncodePackFile(packageFile());
  ShowLoaderProgress(ShowInfo(), lsEncode, 100, rules);
  return true;
}

bool TCryptography::Decode() {
  ShowInfo().InfoLine(QStringLiteral("Розшифровка даних"));
  const bool rules = HasSignatureRules(*CreateDataStructure(ShowInfoPtr()));
  ShowLoaderProgress(ShowInfo(), lsDecode, 5, rules);
  auto& pack = TPackParamsStorage::CreateInstance();
  if (pack.WorkDir().empty()) {
    QString folder;
    CreateTmpTable(ShowInfoPtr())->GetDatabasePath(folder);
    pack.SetWorkDir(folder.toStdString());
  }
  auto params = CreateCryptParams(ShowInfoPtr());
  params->SetCryptKeyCallback(cryptKey_);
  TPackCryptography cryptography(params);
  cryptography.UseSmartCard = useSmartCard_;
  cryptography.DecodePackFile(packageFile());
  ShowLoaderProgress(ShowInfo(), lsDecode, 100, rules);
  return true;
}

// ---- TCryptParams -------------------------------------------------------------------------

TCryptParams::TCryptParams(std::shared_ptr<IShowInfo> showInfo)
    : TInterfacedBase(std::move(showInfo)) {
  TPackParamsStorage::CreateInstance();
  crypto::TCryptParamsStorage::CreateInstance();
  structure_ = CreateDataStructure(ShowInfoPtr());
  baseTable_ = CreateBaseTable(ShowInfoPtr());
}

namespace {

// A structure procedure called as a function: its parameters by their names in the database.
TLoaderProcedure structureFunction(IDataStructure& structure, const QString& name,
                                   const std::vector<std::pair<QString, QString>>& values) {
  TPSProcedure procedure;
  structure.GetProcedure(name, procedure);
  TLoaderProcedure call;
  call.Name = procedure.BaseDbName;
  call.Result.IsFunction = true;
  for (const auto& [logical, value] : values) {
    TPSParam param;
    structure.GetProcedureParam(procedure, logical, param);
    TProcParam p;
    p.Name = param.BaseDbName.isEmpty() ? param.Name : param.BaseDbName;
    p.DataType = TFieldType::String;
    p.Value = value;
    call.Params.push_back(p);
  }
  return call;
}

} // namespace

void TCryptParams::GetPackCryptKey() {
  auto& params = TPackParamsStorage::CreateInstance();
  auto& keys = crypto::TCryptParamsStorage::CreateInstance();
  QString key;
  if (cryptKey_) cryptKey_(params, key);
  if (!key.isEmpty()) {
    keys.SetPackCryptKey(key.toStdString());
    return;
  }
  TLoaderProcedure call = structureFunction(
      *structure_, QStringLiteral("GET_CRYPT_KEY"),
      {{QStringLiteral("I_CARD_ID"), QString::fromStdString(params.CardID())},
       {QStringLiteral("I_PACK_TYPE_ID"), QString::fromStdString(params.PackType())},
       {QStringLiteral("I_KEY_VALUE"), QString::fromStdString(params.KeyValue())}});
  baseTable_->ExecuteProcedure(call);
  keys.SetPackCryptKey(call.Result.Value.toStdString());
  call.Result.Value.fill(QChar(0));
}

void TCryptParams::GetAgentKeys(const QString& agentId) {
  if (agentId.isEmpty()) return;
  TLoaderProcedure call =
      structureFunction(*structure_, QStringLiteral("GET_AGENT_KEYS"),
                        {{QStringLiteral("I_AGENT_ID"), agentId},
                         {QStringLiteral("O_PUBLIC_KEY"), QString()},
                         {QStringLiteral("O_SECRET_KEY"), QString()}});
  baseTable_->ExecuteProcedure(call);
  if (call.Result.Value != QLatin1String("1")) return;
  auto& keys = crypto::TCryptParamsStorage::CreateInstance();
  keys.SetAgentPublicKey(call.Params[1].Value.toString().toStdString());
  std::string secret = call.Params[2].Value.toString().toStdString();
  keys.SetAgentSecretKey(secret);
  crypto::SecureWipe(secret.data(), secret.size());
}

// ---- factories ----------------------------------------------------------------------------

std::shared_ptr<ISignatureChecker> CreateSignatureChecker(std::shared_ptr<IShowInfo> showInfo) {
  return std::make_shared<TSignatureChecker>(std::move(showInfo));
}

std::shared_ptr<ICryptography> CreateCryptography(std::shared_ptr<IShowInfo> showInfo) {
  return std::make_shared<TCryptography>(std::move(showInfo));
}

std::shared_ptr<ICryptParams> CreateCryptParams(std::shared_ptr<IShowInfo> showInfo) {
  return std::make_shared<TCryptParams>(std::move(showInfo));
}

} // namespace tavn::exchange
