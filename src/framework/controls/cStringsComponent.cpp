#include "cStringsComponent.h"

#include <algorithm>

#include "OraErrors.h"

namespace controls {

namespace {

bool isDelimiter(QChar c) {
  static const QString delimiters = QStringLiteral("; =-)(*\\/:\r\n");
  return delimiters.contains(c);
}

} // namespace

TStringsComponent::TStringsComponent(QObject* parent) : QObject(parent) {}

TStringsComponent::~TStringsComponent() = default;

void TStringsComponent::PrepareParams() {
  names_.clear();
  params_.clear();
  // The ";" ends a macro at the very end of the text.
  const QString text = Text() + ';';
  qsizetype colon = text.indexOf(':');
  while (colon >= 0) {
    qsizetype end = colon + 1;
    while (end < text.size() && !isDelimiter(text.at(end))) ++end;
    if (end >= text.size()) break;
    const QString name = text.mid(colon + 1, end - colon - 1).toUpper();
    if (!name.isEmpty()) {
      qsizetype index = names_.indexOf(name);
      if (index < 0) {
        names_ << name;
        params_.push_back(std::make_unique<TStringsParam>());
        index = names_.size() - 1;
      }
      params_[size_t(index)]->Positions << int(colon + 1);
    }
    colon = text.indexOf(':', end);
  }
}

TStringsParam* TStringsComponent::ParamByName(const QString& name) {
  const qsizetype index = names_.indexOf(name.toUpper());
  if (index < 0) throw ora::Exception("Param [" + name + "] not found.");
  return params_[size_t(index)].get();
}

QStringList TStringsComponent::ParamNames() const { return names_; }

QString TStringsComponent::GetFinalText() const {
  QString text = Text();
  // Positions move as earlier macros are replaced; the stored ones stay as found, so the
  // text can be made again with other values.
  std::vector<QList<int>> positions;
  for (const auto& param : params_) positions.push_back(param->Positions);
  for (size_t p = 0; p < params_.size(); ++p) {
    const QString& value = params_[p]->Value;
    if (value.isEmpty()) continue;
    const int nameLength = int(names_.at(qsizetype(p)).size()) + 1;
    const int shift = int(value.size()) - nameLength;
    for (qsizetype i = 0; i < positions[p].size(); ++i) {
      const int at = positions[p][i];
      text.replace(at - 1, nameLength, value);
      for (QList<int>& list : positions)
        for (int& other : list)
          if (other > at) other += shift;
    }
  }
  return text;
}

} // namespace controls
