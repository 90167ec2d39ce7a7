-- The flash of a rifle fired from a house's window: the muzzle flash, pointing out of the window.
MGunShot3 = {}

function MGunShot3.init(system)
    import_psystem("MuzzleFlash", system)
end
