// The component library entry points.
