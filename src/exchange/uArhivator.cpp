// The archive stage of a loader run.
#include "cInterfacedTable.h"
#include "cPackParamsStorage.h"
#include "cPackZip.h"
#include "cStructureDoc.h"

namespace tavn::exchange {

TArhivator::TArhivator(std::shared_ptr<IShowInfo> showInfo)
    : TInterfacedBase(std::move(showInfo)) {}

bool TArhivator::Zip() {
  ShowInfo().InfoLine(QStringLiteral("Архівація даних"));
  auto structure = CreateDataStructure();
  const bool rules = HasSignatureRules(*structure);
  auto tmp = CreateTmpTable(ShowInfoPtr());
  auto& params = TPackParamsStorage::CreateInstance();
  IShowInfo& show = ShowInfo();
  TPackZip zip(structure, tmp,
               [&show, rules](int percent) { ShowLoaderProgress(show, lsZip, percent, rules); });
  zip.SetDirName(QString::fromStdString(params.WorkDir()));
  zip.SetZipFileName(zip.DirName() + QString::fromStdString(params.PackFileName()));
  zip.Zip();
  params.SetWorkDir(zip.DirName().toStdString());
  return true;
}

bool TArhivator::UnZip() {
  ShowInfo().InfoLine(QStringLiteral("Розархівація даних"));
  auto structure = CreateDataStructure();
  const bool rules = HasSignatureRules(*structure);
  auto tmp = CreateTmpTable(ShowInfoPtr());
  auto& params = TPackParamsStorage::CreateInstance();
  IShowInfo& show = ShowInfo();
  TPackZip zip(structure, tmp,
               [&show, rules](int percent) { ShowLoaderProgress(show, lsUnZip, percent, rules); });
  // The archive lies in the work folder; the tables go to the run's own folder of temporary
  // tables, where the table access reads them.
  QString tables;
  tmp->GetDatabasePath(tables);
  QString workDir = QString::fromStdString(params.WorkDir());
  if (!workDir.isEmpty() && !workDir.endsWith('/')) workDir += '/';
  zip.SetDirName(tables);
  zip.SetZipFileName(workDir + QString::fromStdString(params.PackFileName()));
  zip.UnZip();
  return true;
}

std::shared_ptr<IArhivator> CreateArhivator(std::shared_ptr<IShowInfo> showInfo) {
  return std::make_shared<TArhivator>(std::move(showInfo));
}

} // namespace tavn::exchange
