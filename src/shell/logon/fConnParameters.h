// "Параметри підключення": the computer, port and database of a direct connection to the
// database server, and the list of known databases ("services") kept in the program's ini file,
// section TNSNAMES (SCHEMA1, SCHEMA2, ...).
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

// Shows the dialog with the values; 0 with the three values trimmed when the user saved, 1
// otherwise (the values untouched).
int ConnParametersExecute(QString& host, QString& port, QString& service,
                          const QString& iniFileName);

} // namespace shell
