// The statement that lets the logged-on user reach the application's objects under their own
// names. On this server they live in the storage schema, which becomes the first schema of
// the session's search path (the schema name is bound and quoted by the server, never pasted).
#pragma once

#include <QObject>
#include <QString>

namespace shell {

class TdmSynonym : public QObject {
  Q_OBJECT

 public:
  // The first module made becomes dmSynonym.
  explicit TdmSynonym(QObject* owner = nullptr);
  ~TdmSynonym() override;

  // The statement, with the variable :storage_schema (the preferences' schema name).
  QString scSynonimSQL;

  static QString SynonymStatement();
};

} // namespace shell

extern shell::TdmSynonym* dmSynonym;
