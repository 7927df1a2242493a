// TStringsComponent: a text kept with a window (a statement, a template) whose ":NAME" macros
// are replaced by values: PrepareParams finds them, ParamByName gives one to set its value,
// GetFinalText gives the text with every macro that has a value replaced.
#pragma once

#include <memory>
#include <vector>

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

namespace controls {

// One macro: where its ":" stands in the text (1-based, in order) and its value.
class TStringsParam {
 public:
  QList<int> Positions;
  QString Value;
};

class TStringsComponent : public QObject {
  Q_OBJECT
  Q_PROPERTY(QStringList Strings READ Strings WRITE SetStrings)

 public:
  explicit TStringsComponent(QObject* parent = nullptr);
  ~TStringsComponent() override;

  QStringList Strings() const { return strings_; }
  void SetStrings(const QStringList& strings) { strings_ = strings; }
  // The lines joined by line feeds.
  QString Text() const { return strings_.join('\n'); }

  // Finds the macros of the text afresh; values set before are dropped.
  void PrepareParams();
  // The macro of that name (any letter case); an error when the text has none.
  TStringsParam* ParamByName(const QString& name);
  // Names of the macros found, upper-cased, in the order first met.
  QStringList ParamNames() const;
  // The text with each macro that has a non-empty value replaced by it; the others stay.
  QString GetFinalText() const;

 private:
  QStringList strings_;
  QStringList names_;
  std::vector<std::unique_ptr<TStringsParam>> params_;
};

} // namespace controls
