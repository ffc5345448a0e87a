/*
 * Returns the object to the current pool, then marks it as given back.
 */
#include "game/PooledItem.h"

#include "engine/render/ObjectPool.h"

void PooledItem::Despawn() {
    engine::ObjectPool::Current().Despawn(gameObject);
    m_isDespawned = true;
}
