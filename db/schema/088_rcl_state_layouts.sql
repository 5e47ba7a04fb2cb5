-- Columns read by the state layouts of the current net revenue: the
-- resource group of a revenue account (SP agents row) and the commitment
-- kind and the commitment a negative entry belongs to (RO PACS/PSF row
-- taken from the liquidated personnel expense).
ALTER TABLE RECDIS ADD FONGRUPO VARCHAR(3);
ALTER TABLE DESPES ADD TPEM VARCHAR(2);
ALTER TABLE DESPES ADD PKEMPA INTEGER;
