// Ownership bookkeeping for components.
#include "Component.h"

#include <algorithm>

TComponent::TComponent(TComponent* owner) : owner_(owner)
{
    if (owner_)
        owner_->components_.push_back(this);
}

TComponent::~TComponent()
{
    DestroyComponents();
    if (owner_) {
        auto& siblings = owner_->components_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    }
}

void TComponent::DestroyComponents()
{
    // Each one unlinks itself from components_ as it dies.
    while (!components_.empty())
        delete components_.back();
}
