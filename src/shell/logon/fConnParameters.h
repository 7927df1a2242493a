// "Параметри підключення": the computer, port and database of a direct connection to the
// database server, the file of the certification authority whose certificate the server's
// must come from (verified with the server's name; without one the certificate of the first
// logon is kept and required), and the list of known databases ("services") kept in the
// program's ini file, section TNSNAMES (SCHEMA1, SCHEMA2, ...).
#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QStringList>
#include <QToolButton>

#include "TPOK.h"

namespace shell {

class TfrmConnParameters : public forms::TfrmTemplatePBOk {
  Q_OBJECT

 public:
  explicit TfrmConnParameters(const QString& iniFileName, QWidget* parent = nullptr);

  QLineEdit* etHost;
  QLineEdit* etPort;
  QLineEdit* etCaFile;
  QComboBox* dbcbService;
  QToolButton* btnAddService;
  QToolButton* btnDeleteService;

  void FormCreate() override;
  bool FormKeyDown(QKeyEvent* event) override;

  QStringList Services() const;
  // The service list of the ini file.
  static QStringList LoadServices(const QString& iniFileName);

  void AddService();
  void DeleteService();
  void SetDefaults();
  void Save();

 private:
  void updateSave();

  QString iniFileName_;
  QStringList loaded_;
};

// Shows the dialog with the values; 0 with the values trimmed when the user saved, 1
// otherwise (the values untouched). The CA file is shown and given back only when caFile is
// given.
int ConnParametersExecute(QString& host, QString& port, QString& service,
                          const QString& iniFileName, QString* caFile = nullptr);

} // namespace shell
