// A main window for the window tests: an MDI area, and the interfaces of the main window
// recorded call by call. It registers itself for its lifetime, as the program's main window
// does.
#pragma once

#include <QKeyEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStringList>

#include "uRealizeMainFormInterfaces.h"

namespace tavn::test {

class FakeMainForm : public QMainWindow,
                     public forms::IMainFormServices,
                     public forms::IMainFormMenus,
                     public forms::IMdiHost {
  Q_OBJECT
  Q_INTERFACES(forms::IMainFormServices forms::IMainFormMenus forms::IMdiHost)

 public:
  explicit FakeMainForm(prefs::TPreference* preference = nullptr) : preference_(preference) {
    area_ = new QMdiArea(this);
    setCentralWidget(area_);
    resize(1000, 700);
    forms::SetApplicationMainForm(this);
  }
  ~FakeMainForm() override { forms::SetApplicationMainForm(nullptr); }

  QMdiArea* area() const { return area_; }
  // Every call of the interfaces, as "Name(arguments)".
  QStringList calls;

  // IMainFormServices
  void ChangeImagesSize(int oldSize, int newSize) override {
    calls << QString("ChangeImagesSize(%1,%2)").arg(oldSize).arg(newSize);
  }
  dict::TDictVarCollection* GetDictVarCollection() override { return nullptr; }
  prefs::TPreference* GetPreference() override { return preference_; }
  void ShowStatusText(int width, const QString& text) override {
    calls << QString("ShowStatusText(%1,%2)").arg(width).arg(text);
  }
  void ShowFormToolbar(forms::TTBItemContainer* items) override {
    calls << QString("ShowFormToolbar(%1)").arg(items ? "items" : "null");
  }
  QString GetDefaultServiceName() override { return "tavn"; }

  // IMainFormMenus
  void SetViewItems(forms::TTBItemContainer*) override { calls << "SetViewItems"; }
  void ShowFormReports(QWidget* form, const QString& formKey) override {
    calls << QString("ShowFormReports(%1,%2)")
                 .arg(form ? form->objectName() : QString("null"), formKey);
  }
  void MergeActiveChild(bool merge) override {
    calls << QString("MergeActiveChild(%1)").arg(merge ? "true" : "false");
  }
  QObject* QueryByKey(const QString&) override { return nullptr; }

  // IMdiHost
  QMdiSubWindow* AddMdiChild(QWidget* form) override { return area_->addSubWindow(form); }
  QList<QWidget*> MdiChildren() const override {
    QList<QWidget*> children;
    for (QMdiSubWindow* sub : area_->subWindowList(QMdiArea::CreationOrder)) {
      if (sub->widget()) children << sub->widget();
    }
    return children;
  }
  QWidget* ActiveMdiChild() const override {
    QMdiSubWindow* sub = area_->activeSubWindow();
    return sub ? sub->widget() : nullptr;
  }

 private:
  QMdiArea* area_;
  prefs::TPreference* preference_;
};

} // namespace tavn::test
