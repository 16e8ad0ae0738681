// Caches for host expressions: their evaluated values, and the variables the host reads
// while it evaluates them.
#pragma once

#include <list>
#include <unordered_map>

#include "toolbox/core/VObject.h"
#include "toolbox/core/VString.h"
#include "toolbox/core/VTime.h"
#include "toolbox/document/VDocText.h"

namespace nubo {

// Evaluated values of host expressions, by expression text, for one host language context.
// Holds at most its capacity: storing past it forgets the value stored longest ago.
class VDocCacheOstrelExp : public IRefCountable {
 public:
  static constexpr sLONG kDefaultCapacity = 1000;

  VDocCacheOstrelExp(void* hostContext, sLONG capacity = kDefaultCapacity);
  ~VDocCacheOstrelExp() override;

  void* GetHostContext() const { return fHostContext; }
  sLONG GetCount() const { return static_cast<sLONG>(fEntries.size()); }

  // With "evaluate always", look-ups miss and every reference asks the host again.
  bool GetEvalAlways() const { return fEvalAlways; }
  void SetEvalAlways(bool always) { fEvalAlways = always; }

  // The value stored for an expression and when it was stored; false when there is none (or
  // when evaluating always).
  bool Get(const VString& expression, VString& outValue, VTime* outTime = nullptr) const;
  void Set(const VString& expression, const VString& value, const VTime& time);
  void Remove(const VString& expression);
  void Clear();

  // Takes the entries of another cache; for an expression in both, the newer value wins.
  void AppendFromCache(const VDocCacheOstrelExp& other);

  // Data the owner attaches (the host variables); retained.
  void SetAndRetainUserData(IRefCountable* data);
  IRefCountable* GetUserData() const { return fUserData.Get(); }

 private:
  struct Entry {
    VString value;
    VTime time;
    std::list<VString>::iterator age;
  };

  void ForgetOldest();

  void* fHostContext;
  sLONG fCapacity;
  bool fEvalAlways = false;
  std::unordered_map<VString, Entry> fEntries;
  std::list<VString> fAges;  // oldest first
  VRefPtr<IRefCountable> fUserData;
};

// What the page layout tells the variables; the layout implements it.
class IDocLayoutVariables {
 public:
  virtual ~IDocLayoutVariables() = default;
  virtual sLONG GetPageCount() const = 0;
};

// Variables the host reads while it evaluates expressions: the page being drawn and the page
// count ("$qv_pageNumber", "$qv_pageCount"), and the document they belong to.
class VCacheOstrelVariables : public IRefCountable {
 public:
  static constexpr const char* kPageNumberVariable = "$qv_pageNumber";
  static constexpr const char* kPageCountVariable = "$qv_pageCount";
  static constexpr sLONG kUnknown = -1;

  // Binds the variables to a document (optionally a node of it, else the whole document);
  // what came from another document's layout is forgotten.
  void SyncFromDoc(VDocText* document, VDocNode* node);
  void SyncFromDocLayout(const IDocLayoutVariables& layout);
  void SetPageNumber(sLONG pageNumber) { fPageNumber = pageNumber; }

  VDocText* GetDocument() const { return fDocument.Get(); }
  VDocNode* GetNode() const { return fNode.Get(); }
  sLONG GetPageNumber() const { return fPageNumber; }
  sLONG GetPageCount() const { return fPageCount; }

  // The value of a variable by name; false for a name it does not hold or a value not known yet.
  bool GetVariable(const VString& name, VString& outValue) const;

 private:
  VRefPtr<VDocText> fDocument;
  VRefPtr<VDocNode> fNode;
  sLONG fPageNumber = kUnknown;
  sLONG fPageCount = kUnknown;
};

}  // namespace nubo
