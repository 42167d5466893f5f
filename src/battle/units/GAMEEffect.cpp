/*
 * Puts effects on the game's own scheduler and action runner and manages the counted reference to
 * the acceptor.
 */
#include "battle/units/GAMEEffect.h"

#include "app/GAME.h"

GAMEEffect::GAMEEffect() {
    GAME* game = GAME::getInstance();
    if (game->m_scheduler) setScheduler(game->m_scheduler);
    if (game->m_actionManager) setActionRunner(game->m_actionManager);
}

GAMEEffect::~GAMEEffect() { setAcceptor(nullptr); }

void GAMEEffect::setAcceptor(bw::RefCounted* acceptor) {
    if (acceptor == m_acceptor) return;
    if (acceptor) acceptor->retain();
    // The member is switched before the release, which may destroy the old acceptor.
    bw::RefCounted* old = m_acceptor;
    m_acceptor = acceptor;
    if (old) old->release();
}
