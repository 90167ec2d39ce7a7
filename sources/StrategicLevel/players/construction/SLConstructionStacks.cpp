/** @file SLConstructionStacks.cpp The global stack's registry and queue. */
#include "StrategicLevel/players/construction/SLConstructionStacks.h"

#include "StrategicLevel/players/construction/SLConstructionQueries.h"
#include "core/diag/LogStream.h"

SLGlobalConstructionStack::~SLGlobalConstructionStack() = default;

void SLGlobalConstructionStack::registerPrototype(const std::string& type, const CSLBaseConstructionQuery* prototype)
{
    if (!prototype) return;
    if (getPrototype(type)) {
        OCC::LogStream::writeLine("WARNING", "SLGlobalConstructionStack::registerPrototype: the type \"" + type +
                                                 "\" has a prototype already; the first is kept");
        return;
    }
    m_prototypes.emplace_back(type, prototype);
}

const CSLBaseConstructionQuery* SLGlobalConstructionStack::getPrototype(const std::string& type) const
{
    for (const auto& [name, prototype] : m_prototypes)
        if (name == type) return prototype;
    return nullptr;
}

CSLBaseConstructionQuery* SLGlobalConstructionStack::addQuery(const std::string& type, SLBaseLocalConstructionStack* stack,
                                                              float industryCost, float educationCost)
{
    const CSLBaseConstructionQuery* prototype = getPrototype(type);
    if (!prototype) {
        OCC::LogStream::writeLine("WARNING", "SLGlobalConstructionStack::addQuery: no query of the type \"" + type +
                                                 "\" can be made; nothing queued");
        return nullptr;
    }
    std::unique_ptr<CSLBaseConstructionQuery> query = prototype->create();
    query->QueryType = type;
    query->Stack = stack;
    query->IndustryCost = industryCost;
    query->EducationCost = educationCost;
    m_queue.push_back(std::move(query));
    return m_queue.back().get();
}

void SLGlobalConstructionStack::getQueriesByType(const std::string& type, std::vector<CSLBaseConstructionQuery*>& out) const
{
    for (const auto& query : m_queue)
        if (query->QueryType == type) out.push_back(query.get());
}

bool SLGlobalConstructionStack::removeQuery(CSLBaseConstructionQuery* query)
{
    for (auto it = m_queue.begin(); it != m_queue.end(); ++it) {
        if (it->get() != query) continue;
        // Out of the queue before it is cancelled, so a cancel that looks at the stack no longer finds it.
        std::unique_ptr<CSLBaseConstructionQuery> taken = std::move(*it);
        m_queue.erase(it);
        taken->cancel();
        return true;
    }
    return false;
}

void SLGlobalConstructionStack::process()
{
    while (!m_queue.empty()) {
        CSLBaseConstructionQuery* front = m_queue.front().get();
        if (!front->offer()) return;
        // The query may have been removed while carried out; only the one still in front leaves.
        if (!m_queue.empty() && m_queue.front().get() == front) m_queue.pop_front();
    }
}

void SLGlobalConstructionStack::clear() { m_queue.clear(); }
