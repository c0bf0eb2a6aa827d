/*
 * Keeps named objects with an id, a name and a key made from that name; table objects add a short
 * name and two tables, and a list owns its objects and finds them by id, exact name or name key.
 * The list keeps an id map, a name map, a multimap from name key, and, per object, every key it
 * was ever stored under (Keys), so Detach can drop exactly the entries that still lead to that
 * object. Add and Modify record new keys without dropping old ones, and stale name keys are
 * filtered out at lookup. Objects in the list are owned: taking over an id, Remove and RemoveAll
 * delete them.
 */
#include "base/ZemObject.h"

#include "platform/NameText.h"

#include <algorithm>
#include <unordered_set>

// ---- CZemObject

void CZemObject::SetName(const std::string& name)
{
    m_name = name;
    // The key is rebuilt on every rename, so FindAllByNameKey can check a stored key against the
    // object's current one.
    m_nameKey = zem::NameKey(name);
}

CZemObject* CZemObject::Clone() const
{
    auto* clone = new CZemObject;
    clone->Copy(this);
    return clone;
}

void CZemObject::Copy(const CZemObject* other)
{
    // A null or self copy changes nothing.
    if (!other || other == this)
        return;
    m_id = other->m_id;
    m_name = other->m_name;
    m_nameKey = other->m_nameKey;
    m_priority = other->m_priority;
    m_index = other->m_index;
}

// ---- CZemTableObject

void CZemTableObject::SetShortName(const std::string& shortName)
{
    m_shortName = shortName;
    m_shortNameKey = zem::NameKey(shortName);
}

CZemTableObject* CZemTableObject::Clone() const
{
    auto* clone = new CZemTableObject;
    clone->Copy(this);
    return clone;
}

void CZemTableObject::Copy(const CZemTableObject* other)
{
    // The table part has its own null and self guard, because the base's early return only leaves
    // the base Copy.
    CZemObject::Copy(other);
    CopyTableImpl(other);
}

void CZemTableObject::CopyTableImpl(const CZemTableObject* other)
{
    if (!other || other == this)
        return;
    m_shortName = other->m_shortName;
    m_shortNameKey = other->m_shortNameKey;
    // Both the working and the committed table are copied.
    m_tempTable = other->m_tempTable;
    m_table = other->m_table;
}

// ---- CZemObjectList

namespace {

void Remember(std::vector<std::string>& keys, const std::string& key)
{
    // Each key is stored once per object, so Detach visits it once.
    if (std::find(keys.begin(), keys.end(), key) == keys.end())
        keys.push_back(key);
}

}  // namespace

bool CZemObjectList::Add(CZemObject* object)
{
    if (!object)
        return false;
    // A different object taking an existing id detaches the old one from every map and deletes it;
    // re-adding the same pointer only records its keys again.
    if (auto it = m_ids.find(object->GetId()); it != m_ids.end() && it->second != object) {
        // The object taking over the id replaces the old one entirely; no name may lead to it.
        CZemObject* replaced = it->second;
        Detach(replaced);
        delete replaced;
    }
    m_ids[object->GetId()] = object;
    Keys& keys = m_keys[object];
    Remember(keys.ids, object->GetId());
    RememberName(object, keys);
    return true;
}

void CZemObjectList::RememberName(CZemObject* object, Keys& keys)
{
    // The exact-name map keeps the latest object with that name. An earlier object of the same
    // name keeps the name in its Keys, but Detach leaves the entry alone because it no longer
    // points to that object.
    m_names[object->GetName()] = object;
    Remember(keys.names, object->GetName());
    const std::string& key = object->GetNameKey();
    // No search is by an empty key, and objects without names (plans) are many: kept under one key,
    // dropping each would walk all the others.
    if (!key.empty() && std::find(keys.nameKeys.begin(), keys.nameKeys.end(), key) == keys.nameKeys.end()) {
        // Many objects can share one key, hence the multimap.
        m_nameKeys.emplace(key, object);
        keys.nameKeys.push_back(key);
    }
}

bool CZemObjectList::Modify(CZemObject* object)
{
    // Only an object stored under its own current id is accepted; its current name and key are
    // added to those it already has.
    if (!object || Find(object->GetId()) != object)
        return false;
    RememberName(object, m_keys[object]);
    return true;
}

CZemObject* CZemObjectList::Find(const std::string& id) const
{
    auto it = m_ids.find(id);
    return it == m_ids.end() ? nullptr : it->second;
}

CZemObject* CZemObjectList::FindByName(const std::string& name) const
{
    auto it = m_names.find(name);
    return it == m_names.end() ? nullptr : it->second;
}

std::vector<CZemObject*> CZemObjectList::FindAllNamedAlike(std::string_view name) const
{
    return FindAllByNameKey(zem::NameKey(name));
}

std::vector<CZemObject*> CZemObjectList::FindAllByNameKey(const std::string& key) const
{
    std::vector<CZemObject*> alike;
    // An empty key finds nothing, matching RememberName, which never stores one.
    if (key.empty())
        return alike;
    const auto [first, last] = m_nameKeys.equal_range(key);
    for (auto it = first; it != last; ++it)
        // A name the object had before a rename no longer names it.
        if (it->second->GetNameKey() == key)
            alike.push_back(it->second);
    // The results are ordered by index, then by id: objects with index 2 and 1 come back as 1, 2,
    // and an equal index falls back to the id.
    if (alike.size() > 1)
        std::sort(alike.begin(), alike.end(), [](const CZemObject* a, const CZemObject* b) {
            return a->GetIndex() != b->GetIndex() ? a->GetIndex() < b->GetIndex() : a->GetId() < b->GetId();
        });
    return alike;
}

std::string CZemObjectList::GetObjectName(const std::string& id) const
{
    const CZemObject* object = Find(id);
    return object ? object->GetName() : std::string();
}

std::string CZemObjectList::GetObjectId(const std::string& name) const
{
    const CZemObject* object = FindByName(name);
    return object ? object->GetId() : std::string();
}

void CZemObjectList::Replace(const std::string& oldIdRef, const std::string& newIdRef)
{
    // Copies: a caller may pass an id held by an object that this call changes.
    const std::string oldId = oldIdRef;
    const std::string newId = newIdRef;
    // An object with the old id is erased, renamed and added again. Other objects are asked to
    // rewrite references only when no object has the old id.
    if (auto it = m_ids.find(oldId); it != m_ids.end()) {
        CZemObject* object = it->second;
        m_ids.erase(it);
        object->SetId(newId);
        Add(object);
        return;
    }
    for (const auto& [id, object] : m_ids)
        object->Replace(oldId, newId);
}

void CZemObjectList::Combine(const CZemObjectList& other)
{
    if (&other == this) {
        // Combining with itself makes each object combine with itself, so no clone is added to
        // m_ids while it is being walked.
        for (const auto& [id, object] : m_ids)
            object->Combine(object);
        return;
    }
    for (const auto& [id, theirs] : other.m_ids) {
        if (!theirs)
            continue;
        if (CZemObject* mine = Find(theirs->GetId())) {
            mine->Combine(theirs);
        } else if (CZemObject* clone = theirs->Clone()) {
            // A clone's index is the current count, so it sorts after the objects already present.
            clone->SetIndex(GetCount());
            Add(clone);
        }
    }
}

bool CZemObjectList::Remove(const std::string& id)
{
    if (CZemObject* object = Find(id)) {
        Detach(object);
        delete object;
    }
    // The result is true even when the id is unknown.
    return true;
}

bool CZemObjectList::RemoveAll()
{
    // An object stored under two ids (its id changed without Replace) is deleted once.
    std::unordered_set<CZemObject*> owned;
    owned.reserve(m_ids.size());
    for (const auto& [id, object] : m_ids)
        owned.insert(object);
    m_ids.clear();
    m_names.clear();
    m_nameKeys.clear();
    m_keys.clear();
    for (CZemObject* object : owned)
        delete object;
    return true;
}

void CZemObjectList::Detach(const CZemObject* object)
{
    const auto keys = m_keys.find(object);
    if (keys == m_keys.end())
        return;
    // A key taken over by another object since leads to that one now and stays.
    const auto drop = [object](Map& map, const std::vector<std::string>& stored) {
        for (const std::string& key : stored)
            if (const auto entry = map.find(key); entry != map.end() && entry->second == object)
                map.erase(entry);
    };
    drop(m_ids, keys->second.ids);
    drop(m_names, keys->second.names);
    // Only the first entry per key that points to this object is erased; RememberName stores each
    // key once per object.
    for (const std::string& key : keys->second.nameKeys) {
        const auto [first, last] = m_nameKeys.equal_range(key);
        for (auto it = first; it != last; ++it)
            if (it->second == object) {
                m_nameKeys.erase(it);
                break;
            }
    }
    m_keys.erase(keys);
}

// ---- CZemPrioritySet

CZemPrioritySet::CZemPrioritySet() : m_items{CZemPriority(0, "高"), CZemPriority(1, "正常"), CZemPriority(2, "低")} {}

const CZemPriority* CZemPrioritySet::GetAt(int index) const
{
    // An index out of range gives null.
    return index >= 0 && index < GetCount() ? &m_items[index] : nullptr;
}

std::string CZemPrioritySet::GetDescByIndex(int index) const
{
    const CZemPriority* priority = GetAt(index);
    return priority ? priority->GetDesc() : std::string();
}

std::string CZemPrioritySet::GetDescByCode(int code) const
{
    auto it = std::find_if(m_items.begin(), m_items.end(), [code](const CZemPriority& p) { return p.GetCode() == code; });
    return it == m_items.end() ? std::string() : it->GetDesc();
}

int CZemPrioritySet::GetIndexByDesc(const std::string& desc) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (m_items[i].GetDesc() == desc)
            return i;
    // An unknown description gives index 1, the second entry.
    return 1;
}
