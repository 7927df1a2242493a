// "Налаштування": the settings dialog. A tree of topics beside one page per topic, editing the
// main window's preferences: the size of the toolbar pictures, the colours of the grids and the
// splitter, and the system information (the versions of the database's parts and of the loaded
// plug-ins, the server's clock). The product's dialog (fPreferenceTavn.h) adds its topics.
//
// A topic is a tree node whose number names its page; "Системна інформація" (999) always
// comes last. Saving is enabled once something was changed.
#pragma once

#include <QDateTime>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QList>
#include <QPair>
#include <QRadioButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "TPOK.h"

namespace shell {

class TfrmPreference : public forms::TfrmTemplatePBOk {
  Q_OBJECT

 public:
  explicit TfrmPreference(QWidget* parent = nullptr);
  ~TfrmPreference() override;

  QWidget* pnlTree;
  QTreeWidget* tvTools;
  QSplitter* splVertical;
  QWidget* plTools;
  QLabel* stTools;
  QStackedWidget* pcTools;
  QWidget* tsViewOptions;
  QGroupBox* rgIconSize;
  QRadioButton* rbIconSmall;
  QRadioButton* rbIconLarge;
  QWidget* tsColor;
  QWidget* tsSystemInfo;
  QLabel* lblServerTime;
  QTableWidget* dbgVersion;
  QTimer* tmrSystemTime;

  // A colour setting edited on a page: its sample and the button that opens the colour dialog.
  struct TColourChoice {
    QString key;
    QLabel* sample = nullptr;
    QToolButton* button = nullptr;
  };

  // The page of a topic number, and the node of the tree that shows it.
  QWidget* Page(int number) const { return pages_.value(number); }
  QTreeWidgetItem* Node(int number) const;
  const QList<TColourChoice>& Colours() const { return colours_; }
  // The colour a sample shows now.
  QColor SampleColour(const QString& key) const;

  // The difference between the server's clock and this computer's.
  qint64 ServerClockOffset() const { return clockOffset_; }
  // "dd.mm.yyyy hh:nn" of the server's clock now.
  QString ServerTimeText() const;

  // The topic chosen in the tree: its page and header.
  virtual void SelectPage();
  virtual void LoadLists() {}
  virtual void LoadColours();
  virtual void StoreColours();
  virtual void BeforeShow() {}
  virtual void CancelChanges();
  virtual void LoadSystemInfo();
  virtual void UpdateSaveButton();
  // The settings shown as versions: setting id and the module's name.
  virtual QList<QPair<QString, QString>> VersionSettings() const;

  // "Зберегти".
  virtual void Save();
  // The folder dialog "Виберіть каталог"; the current folder when cancelled.
  QString SelectDirectory(const QString& current);
  // Something the preferences do not hold was changed: saving becomes possible.
  void MarkChanged();
  bool Changed() const { return changed_; }

  void FormCreate() override;
  // Once every page is built: the window is as large as its widest page needs.
  void fitPages();
  void FormClose() override;
  void FormDestroy() override;

 protected:
  // A topic: a node of the tree (under parent, or at the top) with the page of its number.
  QTreeWidgetItem* AddTopic(const QString& text, int number, QWidget* page,
                            QTreeWidgetItem* parent = nullptr);
  // A page of the page control, laid out top to bottom.
  QWidget* NewPage(const QString& name);
  // A colour setting on a page: a label, the sample and its button, in a grid row.
  void AddColour(QWidget* parent, const QString& caption, const QString& key, int row);
  virtual void FormShow();
  void showEvent(QShowEvent* event) override;
  void SetChanged(bool changed);

 private:
  void chooseColour(const TColourChoice& choice);
  void paintSample(QLabel* sample, const QColor& colour);
  void showServerTime();
  void placeSystemInfoLast();

  QHash<int, QWidget*> pages_;
  QList<TColourChoice> colours_;
  QHash<QString, QColor> sampleColours_;
  qint64 clockOffset_ = 0;
  bool changed_ = false;
  bool shown_ = false;
  QMetaObject::Connection modifiedConnection_;
};

} // namespace shell
