// One property value of a node or class style, or the marker of a value that the node does
// not set (it inherits or takes the default).
#pragma once

#include <variant>
#include <vector>

#include "toolbox/core/VString.h"
#include "toolbox/core/VTime.h"
#include "toolbox/document/DocProperties.h"
#include "toolbox/document/css/CSSRect.h"
#include "toolbox/document/css/VDimensionCSS.h"

namespace nubo {

class VDocProperty {
 public:
  VDocProperty() = default;  // the inherited marker
  VDocProperty(sLONG value) : fValue(value) {}
  // A colour, or any unsigned word.
  static VDocProperty Unsigned(uLONG value) { return VDocProperty(Value(std::in_place_type<uLONG>, value)); }
  VDocProperty(double value) : fValue(value) {}
  VDocProperty(const VString& value) : fValue(value) {}
  VDocProperty(const char* value) : fValue(VString(value)) {}
  VDocProperty(const VTime& value) : fValue(value) {}
  VDocProperty(const VDimensionCSS& value) : fValue(value) {}
  VDocProperty(const sRectDimensionCSS& value) : fValue(value) {}
  VDocProperty(const sRectCSS& value) : fValue(value) {}
  VDocProperty(std::vector<VDimensionCSS> value) : fValue(std::move(value)) {}
  VDocProperty(std::vector<sLONG> value) : fValue(std::move(value)) {}

  bool IsInherited() const { return std::holds_alternative<std::monostate>(fValue); }
  bool IsSLONG() const { return Holds<sLONG>(); }
  bool IsULONG() const { return Holds<uLONG>(); }
  bool IsReal() const { return Holds<double>(); }
  bool IsString() const { return Holds<VString>(); }
  bool IsTime() const { return Holds<VTime>(); }
  bool IsDimension() const { return Holds<VDimensionCSS>(); }
  bool IsRectDimension() const { return Holds<sRectDimensionCSS>(); }
  bool IsRectCSS() const { return Holds<sRectCSS>(); }
  bool IsRect() const { return IsRectDimension() || IsRectCSS(); }
  bool IsVectorDimension() const { return Holds<std::vector<VDimensionCSS>>(); }
  bool IsVectorSLONG() const { return Holds<std::vector<sLONG>>(); }

  // Each getter answers its own kind and a neutral value for another; integers read either
  // signed or unsigned words, and reals read integers.
  sLONG GetSLONG() const;
  uLONG GetULONG() const { return static_cast<uLONG>(GetSLONG()); }
  double GetReal() const;
  const VString& GetString() const { return Get<VString>(); }
  const VTime& GetTime() const { return Get<VTime>(); }
  const VDimensionCSS& GetDimension() const { return Get<VDimensionCSS>(); }
  const sRectDimensionCSS& GetRectDimension() const { return Get<sRectDimensionCSS>(); }
  const sRectCSS& GetRectCSS() const { return Get<sRectCSS>(); }
  const std::vector<VDimensionCSS>& GetVectorDimension() const { return Get<std::vector<VDimensionCSS>>(); }
  const std::vector<sLONG>& GetVectorSLONG() const { return Get<std::vector<sLONG>>(); }

  // True when the value has the kind that the property's table entry names.
  bool Suits(ePropValueType type) const;

  bool operator==(const VDocProperty& other) const = default;

 private:
  using Value = std::variant<std::monostate, sLONG, uLONG, double, VString, VTime, VDimensionCSS, sRectDimensionCSS,
                             sRectCSS, std::vector<VDimensionCSS>, std::vector<sLONG>>;
  explicit VDocProperty(Value value) : fValue(std::move(value)) {}

  template <class T>
  bool Holds() const {
    return std::holds_alternative<T>(fValue);
  }
  template <class T>
  const T& Get() const {
    static const T kNeutral{};
    const T* value = std::get_if<T>(&fValue);
    return value ? *value : kNeutral;
  }

  Value fValue;
};

// Reads a value as one C++ type, and makes a value of one; the accessors of nodes use them.
template <class T>
T PropertyAs(const VDocProperty& value);
template <>
inline sLONG PropertyAs<sLONG>(const VDocProperty& value) {
  return value.GetSLONG();
}
template <>
inline uLONG PropertyAs<uLONG>(const VDocProperty& value) {
  return value.GetULONG();
}
template <>
inline double PropertyAs<double>(const VDocProperty& value) {
  return value.GetReal();
}
template <>
inline VString PropertyAs<VString>(const VDocProperty& value) {
  return value.GetString();
}
template <>
inline VTime PropertyAs<VTime>(const VDocProperty& value) {
  return value.GetTime();
}
template <>
inline VDimensionCSS PropertyAs<VDimensionCSS>(const VDocProperty& value) {
  return value.GetDimension();
}
template <>
inline sRectDimensionCSS PropertyAs<sRectDimensionCSS>(const VDocProperty& value) {
  return value.GetRectDimension();
}
template <>
inline sRectCSS PropertyAs<sRectCSS>(const VDocProperty& value) {
  return value.GetRectCSS();
}
template <>
inline std::vector<VDimensionCSS> PropertyAs<std::vector<VDimensionCSS>>(const VDocProperty& value) {
  return value.GetVectorDimension();
}
template <>
inline std::vector<sLONG> PropertyAs<std::vector<sLONG>>(const VDocProperty& value) {
  return value.GetVectorSLONG();
}

template <class T>
VDocProperty MakeProperty(const T& value) {
  return VDocProperty(value);
}
template <>
inline VDocProperty MakeProperty<uLONG>(const uLONG& value) {
  return VDocProperty::Unsigned(value);
}

// The value a node takes when neither it nor what it inherits from sets the property.
VDocProperty GetDefaultPropValue(eDocProperty property);
// Changes a default for the whole process (the application sets the title of new documents).
void SetDefaultPropValue(eDocProperty property, const VDocProperty& value);

}  // namespace nubo
