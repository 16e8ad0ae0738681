// JSON has no dates: the user attributes are written as JSON, where a date is its ISO 8601
// text, and the places of the dates go beside them, so that they come back as dates.
#include "toolbox/core/json/VJSONArray.h"
#include "toolbox/core/json/VJSONObject.h"
#include "toolbox/html/HTMLDialect.h"

namespace nubo::html {

namespace {

// Appends the path of every date in `value` (below `path`) to `outPaths`. Nesting past what
// JSON text may hold is not walked: the writer refuses it too.
void CollectDates(const VJSONValue& value, std::vector<VJSONValue>& path, VJSONArray& outPaths) {
  if (path.size() > static_cast<size_t>(kJSONMaxDepth)) return;
  if (value.IsDate()) {
    outPaths.Push(VJSONValue(VRefPtr<VJSONArray>::Adopt(new VJSONArray(path))));
  } else if (const VJSONObject* object = value.GetObject()) {
    for (const auto& [name, property] : object->CopyOwnProperties()) {
      path.emplace_back(name);
      CollectDates(property, path, outPaths);
      path.pop_back();
    }
  } else if (const VJSONArray* array = value.GetArray()) {
    for (VIndex i = 0; i < array->GetCount(); ++i) {
      path.emplace_back(static_cast<sLONG8>(i));
      CollectDates(array->GetNth(i), path, outPaths);
      path.pop_back();
    }
  }
}

// Turns the text at `path` (from `step` on, inside `container`) back into a date. Paths that
// lead nowhere, or to anything but ISO 8601 text, change nothing.
void RestoreDate(const VJSONValue& container, const VJSONArray& path, VIndex step) {
  const VJSONValue& key = path.GetNth(step);
  const bool last = step + 1 == path.GetCount();
  VJSONValue value;
  VJSONObject* object = container.GetObject();
  VJSONArray* array = container.GetArray();
  VIndex index = -1;
  if (object && key.IsString()) {
    if (!object->GetProperty(key.GetString(), value)) return;
  } else if (array && key.IsNumber()) {
    const double number = key.GetNumber();
    if (!(number >= 0 && number < static_cast<double>(array->GetCount())) || number != static_cast<VIndex>(number))
      return;
    index = static_cast<VIndex>(number);
    value = array->GetNth(index);
  } else {
    return;
  }
  if (!last) {
    RestoreDate(value, path, step + 1);
    return;
  }
  VTime time;
  if (!value.IsString() || !time.FromXMLString(value.GetString()) || time.IsNull()) return;
  if (object)
    object->SetProperty(key.GetString(), VJSONValue::Date(time.GetStamp()));
  else
    array->SetNth(index, VJSONValue::Date(time.GetStamp()));
}

}  // namespace

VString UserAttributeDatePaths(const VJSONObject& attributes) {
  auto paths = VRefPtr<VJSONArray>::Adopt(new VJSONArray());
  std::vector<VJSONValue> path;
  CollectDates(VJSONValue(const_cast<VJSONObject*>(&attributes)), path, *paths);
  VString json;
  if (!paths->IsEmpty()) VJSONValue(paths).Stringify(json);
  return json;
}

void RestoreUserAttributeDates(VJSONObject& attributes, const VString& datePaths) {
  VJSONValue paths;
  if (VJSONValue::Parse(datePaths, paths) != VE_OK || !paths.GetArray()) return;
  const VJSONValue root(&attributes);
  for (const VJSONValue& path : paths.GetArray()->GetValues())
    if (const VJSONArray* steps = path.GetArray(); steps && !steps->IsEmpty()) RestoreDate(root, *steps, 0);
}

}  // namespace nubo::html
